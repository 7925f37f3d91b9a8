#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/kiv_state.h"
#include "grammar/grammar_file.h"
#include "kivApi/grammar.h"
#include "kivApi/voice.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "voice/controller_lifetime.h"

// The language map: the grammar files that the engine session compiles, all under the one
// Spanish language data set of the library.

namespace {

constexpr const char* kLanguage = "Spanish Compact";
constexpr const char* kAcousticDataPath = ".\\data\\vocon3200lngspe_compact.dat";
// Most characters of an entry's grammar path.
constexpr std::size_t kGrammarPathLimit = 255;

// A UTF-16 copy, one code unit a byte, allocated with malloc as the controller releases it.
char16_t* widenedCopy(const std::string& text) {
  auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  for (std::size_t i = 0; i < text.size(); ++i) copy[i] = static_cast<unsigned char>(text[i]);
  copy[text.size()] = u'\0';
  return copy;
}

// Whether a widened text is the 8-bit text, one code unit a byte.
bool sameText(const char16_t* wide, const std::string& text) {
  if (wide == nullptr) return false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (wide[i] != static_cast<unsigned char>(text[i])) return false;
  }
  return wide[i] == u'\0';
}

}  // namespace

void KivVoiceRecognition::addLanguageMap(char* /*language*/, char* /*acousticDataPath*/, char* name) {
  if (!kiv::platform::isPathComponent(name, kiv::grammar::kGrammarFileNameLimit)) return;
  if (!kiv::platform::fileExists(kAcousticDataPath)) return;
  const std::string grammarPath = kiv::grammar::grammarPath(name);
  // A character loaded again rewrote its grammar file: its entry stands for it already, and
  // a second one would only fill the map until no new character could be registered.
  for (int i = 0; i < languageMapCount && i < kKivLanguageMapSize; ++i) {
    if (sameText(languageMap[i].grammarPath, grammarPath)) return;
  }
  // The map has a fixed number of entries; more grammars than that are not registered.
  if (languageMapCount < 0 || languageMapCount >= kKivLanguageMapSize) return;
  // A cut path would name another file.
  if (grammarPath.size() > kGrammarPathLimit) return;

  LanguageMapEntry entry{};
  entry.language = widenedCopy(kLanguage);
  entry.acousticDataPath = widenedCopy(kAcousticDataPath);
  entry.grammarPath = widenedCopy(grammarPath);
  entry.grammarForm = 0;  // a text grammar
  if (entry.language == nullptr || entry.acousticDataPath == nullptr || entry.grammarPath == nullptr) {
    std::free(entry.language);
    std::free(entry.acousticDataPath);
    std::free(entry.grammarPath);
    return;
  }
  languageMap[languageMapCount] = entry;
  ++languageMapCount;
}

bool KivCreateLanguageMap(char* name) {
  KivState& state = kiv::state();
  if (state.voiceRecognition == nullptr) {
    state.voiceRecognition = kiv::voice::newController();
    if (state.voiceRecognition == nullptr) return true;
  }
  state.voiceRecognition->addLanguageMap(nullptr, nullptr, name);
  return true;
}
