#ifndef KIV_TESTS_LOADER_LOADER_TEST_SUPPORT_H
#define KIV_TESTS_LOADER_LOADER_TEST_SUPPORT_H

#include <cstdint>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "loader/dialog_content.h"
#include "loader/dialog_reader.h"
#include "support/test_support.h"

namespace kiv::test {

// A file of scrambled frames, one for each line of text (lines without their newline).
inline std::string scrambled(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const auto n = static_cast<std::uint32_t>(end - start);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
    for (std::size_t i = start; i < end; ++i)
      out.push_back(static_cast<char>(text[i] ^ kiv::loader::kDialogScrambleKey));
    start = end + 1;
  }
  return out;
}

// A learner profile on disk, as "profile.dat" holds it.
inline void writeProfile(const std::string& name, const std::string& sex, const std::string& gameName,
                         const std::string& translation = "", const std::string& phonetic = "") {
  std::string text = "# Profile.dat\nName: " + name + "\n";
  if (!gameName.empty()) text += "Game Name: " + gameName + "\n";
  if (!translation.empty()) text += "Game Name Translation: " + translation + "\n";
  if (!phonetic.empty()) text += "Game Name Phonetic: " + phonetic + "\n";
  text += "Sex: " + sex + "\n";
  writeFile("Vorlant/data/profiles/" + name + "/profile.dat", text);
}

// Destroys the loaded characters with their records and empties the slots and the goal list
// (the library itself never destroys a loaded character).
inline void releaseLoadedCharacters() {
  KivState& state = kiv::state();
  for (int i = 0; i < state.characterCount; ++i) kiv::loader::destroyDialogContent(state.characters[i], {});
  KivUninitialize();
}

// Destroys the loaded profiles (the library keeps them until it is unloaded and then only
// forgets them). Nothing may look a profile up afterwards.
inline void releaseProfiles() {
  KivProfileTable& profiles = kiv::state().profileTable;
  for (KivProfilePItem* item = profiles.First(); item != nullptr; item = profiles.Next(item)) {
    delete item->record;
    item->record = nullptr;
  }
}

}  // namespace kiv::test

#endif
