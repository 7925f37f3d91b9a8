// The dialog loader on arbitrary files, plain and scrambled, read through the real reader:
// no input may crash it, hang it or make it write past a buffer, and what it loads stays
// within the records' limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"
#include "loader/dialog_reader.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The input is the file as it is, except that a first byte 0x01 makes a scrambled file of the
// rest as text: a version frame, then one frame a line.
std::string fileOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data[0] != 0x01) return std::string(reinterpret_cast<const char*>(data), size);
  std::string out;
  auto frame = [&out](const char* bytes, std::size_t n) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(static_cast<char>(bytes[i] ^ kiv::loader::kDialogScrambleKey));
  };
  frame("1.10.00.00", 10);
  const char* text = reinterpret_cast<const char*>(data) + 1;
  const std::size_t length = size - 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\n') {
      frame(text + start, i - start);
      start = i + 1;
    }
  }
  // A last byte of 0xFF leaves the file broken off inside a frame.
  if (data[size - 1] == 0xFF) out.append("\x05\x00\x00\x00x", 5);
  return out;
}

void checkPhrase(const KivPhrase* phrase) {
  if (phrase == nullptr) return;
  check(std::strlen(phrase->getLabel()) < KivPhrase::labelSize);
  check(std::strlen(phrase->getAudio()) < KivPhrase::labelSize);
  check(std::strlen(phrase->getAction()) < KivPhrase::actionSize);
  check(phrase->getPartCount() >= 0 && phrase->getPartCount() <= KivPhrase::maxParts);
  check(phrase->getResponseCount() >= 0 && phrase->getResponseCount() <= KivPhrase::maxResponses);
  for (int i = 0; i < phrase->getResponseCount(); ++i) check(phrase->getResponse(i) != nullptr);
}

void checkCharacter(KivCharacter* character) {
  check(std::strlen(character->getName()) < KivCharacter::nameSize);
  check(std::strlen(character->getBitmap()) < KivCharacter::pathSize);
  check(std::strlen(character->getPhraseKey()) < KivCharacter::nameSize);
  for (KivPhraseTable* table : {character->getCharacterHash(), character->getCharacterInitiatorHash(),
                                character->getCharacterErrorResponseHash(), character->getPlayerHash(),
                                character->getPlayerInitiatorHash(), character->getSynonymHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      checkPhrase(item->record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fileOf(data, size);
  std::FILE* out = std::fopen("fuzz_dialog", "wb");
  if (out == nullptr) return 0;
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);

  // The exported load, as a host makes it: then the character and its goals are taken back.
  KivCharacter* loaded = KivLoadDialog("fuzz", "fuzz_dialog");
  KivState& state = kiv::state();
  if (loaded != nullptr) {
    checkCharacter(loaded);
    check(state.characterCount == 1 && state.goalCount <= kiv::loader::kMaxGoalsPerFile);
    const std::vector<KivPhrase*> goals(state.goals, state.goals + state.goalCount);
    kiv::loader::destroyDialogContent(loaded, goals);
  }
  KivUninitialize();

  // The same file with a learner whose names hold placeholders of their own.
  KivProfile profile;
  profile.setGameName("[name] [name]");
  profile.setTranslatedName("Anne");
  profile.setPhoneticName("AH-nah");
  auto* character = new KivCharacter();
  std::vector<KivPhrase*> goals;
  {
    kiv::loader::DialogBuilder builder(character, "fuzz", &profile);
    kiv::loader::readDialogFile("fuzz_dialog", builder);
    goals = builder.goals();
  }
  checkCharacter(character);
  kiv::loader::destroyDialogContent(character, goals);
  return 0;
}
