#ifndef KIV_TESTS_CHARACTER_FIXTURE_H
#define KIV_TESTS_CHARACTER_FIXTURE_H

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "kivApi/character.h"
#include "kivApi/phrase.h"

namespace kiv::test {

using Speaker = KivPhrase::KivSpeaker;

// Phrases that outlive the characters of a test, as the loader's records do.
class PhraseStore {
 public:
  KivPhrase* make(const char* label, Speaker speaker, KivPhraseType type, const char* text = "") {
    KivPhrase& phrase = phrases_.emplace_back();
    std::string copy = label;
    phrase.setLabel(copy.data());
    phrase.setSpeaker(speaker);
    phrase.setType(type);
    phrase.set(text);
    return &phrase;
  }

 private:
  std::deque<KivPhrase> phrases_;
};

// The texts of a Keys() array, which is released here.
inline std::vector<std::string> takeKeys(char** keys, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    texts.emplace_back(keys[i]);
    std::free(keys[i]);
  }
  std::free(keys);
  return texts;
}

// The history entries in order.
inline std::vector<std::string> historyOf(const KivCharacter& character) {
  std::vector<std::string> entries;
  for (int i = 0; i < character.getPhraseKeyHistoryCount(); ++i) {
    const char* entry = character.getPhraseKeyHistoryEntry(i);
    entries.emplace_back(entry != nullptr ? entry : "(null)");
  }
  return entries;
}

}  // namespace kiv::test

#endif
