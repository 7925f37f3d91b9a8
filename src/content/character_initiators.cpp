#include <climits>
#include <cstdlib>

#include "kivApi/character.h"
#include "kivApi/phrase.h"

namespace {

// The label of the entry at index in insertion order, or null outside the table. The text
// is the item's own key, so it lives as long as the entry.
const char* labelAt(const KivPhraseTable& table, int index) {
  if (index < 0) return nullptr;
  KivPhrasePItem* item = table.First();
  for (int i = 0; item != nullptr && i < index; ++i) item = table.Next(item);
  return item != nullptr ? item->key : nullptr;
}

int completedCount(const KivPhraseTable& table) {
  int completed = 0;
  for (KivPhrasePItem* item = table.First(); item != nullptr; item = table.Next(item)) {
    if (item->record != nullptr && item->record->getIsCompleted()) ++completed;
  }
  return completed;
}

}  // namespace

const char* KivCharacter::determineCharacterInitiator(bool advance) {
  const int n = characterInitiators.Count();
  if (n == 0) return nullptr;
  if (advance) {
    // Initiators are normally completed in order, so the first one not yet completed sits
    // at the number of completed ones. Once all are done the conversation cycles through
    // them.
    const int completed = completedCount(characterInitiators);
    int index = completed;
    if (completed >= n) {
      index = currentInitiator + 1;
      if (index < 0 || index >= n) index = 0;
    }
    currentInitiator = index;
  }
  return labelAt(characterInitiators, currentInitiator);
}

const char* KivCharacter::determinePlayerInitiator(bool advance) {
  const int n = playerInitiators.Count();
  if (n == 0) return nullptr;
  if (advance) nextInitiator();
  if (currentInitiator < 0 || currentInitiator >= n) currentInitiator = 0;
  return labelAt(playerInitiators, currentInitiator);
}

const char* KivCharacter::determineCharacterErrorResponse() const {
  const int n = errorResponses.Count();
  if (n == 0) return nullptr;
  return labelAt(errorResponses, std::rand() % n);
}

void KivCharacter::setCurrentInitiator(int index) { currentInitiator = index; }
int KivCharacter::getCurrentInitiator() const { return currentInitiator; }

int KivCharacter::nextInitiator() {
  if (currentInitiator < INT_MAX) ++currentInitiator;
  return currentInitiator;
}
