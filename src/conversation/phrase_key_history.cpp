// Stepping back and forth through the phrase keys the conversation passed, and the lock that
// holds the phrase key where it is.
#include "conversation/current_phrase.h"
#include "kivApi/conversation.h"

using kiv::conversation::character;

namespace {

// Sets the key a history step reached. The lock is released only after the key was tried, so
// while it is on the step moves the history position and leaves the phrase key alone.
void showHistoryEntry(KivCharacter* current, const char* key) {
  if (key == nullptr) return;
  current->setPhraseKey(key);
  current->setUpdateVoiceBox(true);
  if (current->getPhraseKeyLock()) current->togglePhraseKeyLock();
}

}  // namespace

void KivLastPhraseKey() {
  if (KivCharacter* current = character()) showHistoryEntry(current, current->getLastPhraseKeyHistory());
}

void KivNextPhraseKey() {
  if (KivCharacter* current = character()) showHistoryEntry(current, current->getNextPhraseKeyHistory());
}

void KivTogglePhraseKeyLock() {
  if (KivCharacter* current = character()) current->togglePhraseKeyLock();
}

bool KivGetPhraseKeyLock() {
  const KivCharacter* current = character();
  return current != nullptr && current->getPhraseKeyLock();
}

void KivPushPhraseKeyHistory(const char* key) {
  KivCharacter* current = character();
  if (current != nullptr && key != nullptr) current->pushPhraseKeyHistory(key, false);
}
