// Which words take part in stepping: those of characters whose filter is on, of an
// admitted part of speech.
#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/vocabulary.h"

namespace {

bool characterFilterOn(int index) {
  const KivState& state = kiv::state();
  // An index outside the loaded characters counts as off, like an empty slot.
  if (index < 0 || index >= state.characterCount || index >= KivState::kMaxCharacters) return false;
  const KivCharacter* character = state.characters[index];
  return character != nullptr && character->isFilterOn();
}

}  // namespace

// True means the word is skipped: stepping passes over it, and null is skipped too.
bool KivIsWordFiltered(KivWord* word) {
  if (word == nullptr) return true;
  bool anyCharacterOn = false;
  const int characters = word->getCharacterCount();
  // One character with its filter on is enough, so the loop stops at the first; a word with no
  // characters stays filtered.
  for (int i = 0; i < characters && !anyCharacterOn; ++i)
    anyCharacterOn = characterFilterOn(word->getCharacterIndex(i));
  if (!anyCharacterOn) return true;
  // One shared bit admits the word: bits 2 against a filter of 6 give 2, while bits 1 give 0 and
  // filter it.
  return (word->getPartOfSpeechFilter() & kiv::state().partOfSpeechFilter) == 0;
}

void KivSetCharacterFilter(int index, bool on) {
  KivState& state = kiv::state();
  if (index < 0 || index >= state.characterCount || index >= KivState::kMaxCharacters) return;
  if (state.characters[index] != nullptr) state.characters[index]->setFilter(on);
}

void KivSetPartOfSpeechFilter(KivPartOfSpeechFilter bits, bool on) {
  int& filter = kiv::state().partOfSpeechFilter;
  const int mask = static_cast<int>(bits);
  const bool anySet = (filter & mask) != 0;
  if (on && !anySet) filter |= mask;
  if (!on && anySet) filter ^= mask;
}

int KivGetPartOfSpeechFilter() { return kiv::state().partOfSpeechFilter; }
