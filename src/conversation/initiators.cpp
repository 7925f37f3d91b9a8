// The initiators a character opens its topics with: which one is current, and which are done.
#include "conversation/current_phrase.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/typed_tables.h"

using kiv::conversation::character;

namespace {

// The key of initiator index (table order) of a character; null outside the table. Walks the
// table rather than taking a key list, so that no call allocates.
const char* initiatorKey(KivCharacter* owner, int index) {
  if (index < 0) return nullptr;
  KivPhraseTable* initiators = owner->getCharacterInitiatorHash();
  KivPhrasePItem* item = initiators->First();
  for (int i = 0; item != nullptr && i < index; ++i) item = initiators->Next(item);
  return item != nullptr ? item->key : nullptr;
}

// The phrase of initiator index; null when there is none. An initiator's phrase is found the
// way the conversation finds it, through the character phrase lookup.
KivPhrase* initiatorPhrase(KivCharacter* owner, int index) {
  const char* key = initiatorKey(owner, index);
  return key != nullptr ? owner->getCharacterPhrase(key) : nullptr;
}

bool isCompleted(const KivPhrase* phrase) { return phrase != nullptr && phrase->getIsCompleted(); }

int completedCount(KivCharacter* owner) {
  KivPhraseTable* initiators = owner->getCharacterInitiatorHash();
  int completed = 0;
  for (KivPhrasePItem* item = initiators->First(); item != nullptr; item = initiators->Next(item)) {
    if (isCompleted(owner->getCharacterPhrase(item->key))) ++completed;
  }
  return completed;
}

}  // namespace

int KivGetCharacterInitiatorCount() {
  const KivCharacter* current = character();
  return current != nullptr ? current->getCharacterInitiatorCount() : 0;
}

int KivGetCharacterCurrentInitiator() {
  const KivCharacter* current = character();
  return current != nullptr ? current->getCurrentInitiator() : 0;
}

void KivSetCharacterCurrentInitiator(int index) {
  KivCharacter* current = character();
  if (current == nullptr) return;
  const int completed = completedCount(current);
  if (index < 0 || index >= current->getCharacterInitiatorCount() || index == current->getCurrentInitiator())
    return;
  // Back to any finished topic, or on to the first one not yet finished; never further ahead.
  if (!isCompleted(initiatorPhrase(current, index)) && index > completed) return;
  const char* key = initiatorKey(current, index);
  if (key == nullptr) return;
  current->setCurrentInitiator(index);
  current->clearPhraseKeyHistory(0);
  current->pushPhraseKeyHistory(key, true);
  current->setPhraseKey(key);
}

bool KivCharacterInitiatorCompleted(int index) {
  KivCharacter* current = character();
  return current != nullptr && isCompleted(initiatorPhrase(current, index));
}

void KivSetCharacterInitiatorCompleted(int index, bool completed) {
  KivCharacter* current = character();
  if (current == nullptr) return;
  if (KivPhrase* phrase = initiatorPhrase(current, index)) phrase->setIsCompleted(completed);
}

void KivResetCharacterInitiatorCompleted() {
  KivState& state = kiv::state();
  for (int slot = 0; slot < state.characterCount && slot < KivState::kMaxCharacters; ++slot) {
    KivCharacter* loaded = state.characters[slot];
    if (loaded == nullptr) continue;
    KivPhraseTable* initiators = loaded->getCharacterInitiatorHash();
    for (KivPhrasePItem* item = initiators->First(); item != nullptr; item = initiators->Next(item)) {
      if (KivPhrase* phrase = loaded->getCharacterPhrase(item->key)) phrase->setIsCompleted(false);
    }
  }
}
