#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "learner/phrase_statistics.h"
#include "learner/profile_tree.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_file.h"
#include "loader/name_placeholder.h"
#include "platform/files.h"

namespace {

using kiv::loader::DialogBuilder;

// The statistics directory path and the file name together stay below this.
constexpr std::size_t kStatisticsPathSize = 260;

// Makes room at the end of the goal list for count more entries (the count is not changed).
bool reserveGoals(KivState& state, std::size_t count) {
  if (count == 0) return true;
  const std::size_t total = static_cast<std::size_t>(state.goalCount) + count;
  // The list holds pointers to phrases, not phrases.
  constexpr std::size_t kEntrySize = sizeof(KivPhrase*);  // NOLINT(bugprone-sizeof-expression)
  void* grown = std::realloc(static_cast<void*>(state.goals), total * kEntrySize);
  if (grown == nullptr) return false;
  state.goals = static_cast<KivPhrase**>(grown);
  return true;
}

// The phrase key of a new character is its first character initiator, also the first entry
// of its history. A character without initiators keeps an empty key and history.
void putOnFirstInitiator(KivCharacter& character) {
  const char* initiator = character.determineCharacterInitiator(false);
  if (initiator == nullptr) return;
  const std::string key = initiator;  // the history and key take copies
  character.pushPhraseKeyHistory(key.c_str(), false);
  character.setPhraseKey(key.c_str());
}

// The grammar of what the learner may say to the character, registered with the engine
// only once it is written.
void writeGrammar(KivCharacter& character, const char* name) {
  if (!KivCreateBNFFile(&character, true)) return;
  char mapName[kiv::loader::kLabelPrefixSize];
  kiv::copyText(mapName, name);
  KivCreateLanguageMap(mapName);
}

// The character's statistics file in the current profile's folder for the current mission:
// created when missing, and its stored scores taken over. Without a current profile, or
// when the path would not fit, the character has none.
void attachStatistics(KivCharacter& character, const char* name) {
  char path[kStatisticsPathSize];
  if (!kiv::learner::buildStatisticsPath(path, sizeof path, "/statistics/")) return;
  const std::size_t used = std::strlen(path);
  const std::size_t needed = used + std::strlen(name) + std::strlen(".stat");
  if (needed >= sizeof path) return;
  std::strcat(path, name);
  std::strcat(path, ".stat");
  character.setStatFile(path);
  kiv::learner::initCharacterStatsFile(path, &character);
}

KivCharacter* loadDialog(const char* name, const char* path) {
  KivState& state = kiv::state();
  // Every slot taken: the load is refused before any file is touched.
  if (state.characterCount >= KivState::kMaxCharacters) return nullptr;

  const KivProfile* profile = KivGetCurrentProfile();
  // A dialog that has a variant for each sex lies in dialogs/male/ and dialogs/female/.
  const std::string dialogPath =
      kiv::platform::fileExists(path) ? std::string(path) : kiv::loader::insertSexFolder(path, profile);

  auto character = std::make_unique<KivCharacter>();
  character->setTimeLastModified(static_cast<long>(kiv::platform::modificationTime(dialogPath.c_str())));
  DialogBuilder builder(character.get(), name, profile);
  if (!kiv::loader::readDialogFile(dialogPath.c_str(), builder)) return nullptr;
  putOnFirstInitiator(*character);

  const std::vector<KivPhrase*>& goals = builder.goals();
  if (!reserveGoals(state, goals.size())) return nullptr;
  writeGrammar(*character, builder.labelPrefix());

  KivCharacter* loaded = character.release();
  state.characters[state.characterCount++] = loaded;
  for (KivPhrase* goal : goals) state.goals[state.goalCount++] = goal;
  attachStatistics(*loaded, builder.labelPrefix());
  return loaded;
}

}  // namespace

KivCharacter* KivLoadDialog(const char* name, const char* path) {
  if (!kiv::loader::isDialogName(name) || path == nullptr) return nullptr;
  try {
    return loadDialog(name, path);
  } catch (const std::exception&) {
    return nullptr;  // out of memory mid-load: the character is not loaded, the host goes on
  }
}
