// Selecting the character the learner talks to, and the flags the host redraws its dialog box
// by.
#include <new>

#include "asr/adapter.h"
#include "conversation/current_phrase.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/typed_tables.h"
#include "kivApi/voice.h"

namespace {

// Puts a character being left back at the start of its current initiator, so that selecting
// it again later starts the topic cleanly.
void rewindToCurrentInitiator(KivCharacter* character) {
  const char* key = character->determineCharacterInitiator(false);
  character->clearPhraseKeyHistory(0);
  if (key != nullptr) {
    character->pushPhraseKeyHistory(key, false);
    character->setPhraseKey(key);
  }
  KivStopVoiceRecognitionThread();
}

// Makes exactly the character's player-phrase labels active (player initiators are not
// among them), then asks a running loop to stop so that it starts anew on them.
void activatePlayerLabels(KivCharacter* character) {
  KivPhraseTable* players = character->getPlayerHash();
  const int count = players->Count();
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller != nullptr && controller->getUserData() != nullptr && count > 0) {
    const char** labels = new (std::nothrow) const char*[count];
    if (labels != nullptr) {
      int n = 0;
      for (KivPhrasePItem* item = players->First(); item != nullptr && n < count;
           item = players->Next(item)) {
        labels[n++] = item->key;
      }
      asrActivateLabels(controller->getUserData(), labels, n);
      delete[] labels;
    }
  }
  KivStopVoiceRecognitionThread();
}

}  // namespace

void KivSetCharacter(KivCharacter* character) {
  KivState& state = kiv::state();
  if (character == nullptr && state.currentCharacter != nullptr)
    rewindToCurrentInitiator(state.currentCharacter);
  if (character == state.currentCharacter) return;
  state.currentCharacter = character;
  if (character == nullptr) return;
  if (state.activateAllPlayerLabels) activatePlayerLabels(character);
  // The next topic: the phrase-key history stays as it is.
  if (const char* key = character->determineCharacterInitiator(true)) character->setPhraseKey(key);
  KivLaunchVoiceRecognitionThread();
}

const char* KivGetCharacterName() {
  KivCharacter* character = kiv::conversation::character();
  return character != nullptr ? character->getName() : nullptr;
}

const char* KivGetCharacterBitmap() {
  KivCharacter* character = kiv::conversation::character();
  return character != nullptr ? character->getBitmap() : nullptr;
}

int KivGetDialogDisplayLevel() { return kiv::state().dialogDisplayLevel; }

void KivSetDialogDisplayLevel(int level) {
  kiv::state().dialogDisplayLevel = level;
  if (KivCharacter* character = kiv::conversation::character()) character->setUpdateVoiceBox(true);
}

int KivToggleDialogDisplayLevel() {
  KivState& state = kiv::state();
  // Three levels; from the initial 7 the first toggle gives 2. Widened so that the largest
  // level cannot overflow; a negative level keeps the sign of its remainder.
  state.dialogDisplayLevel = static_cast<int>((static_cast<long long>(state.dialogDisplayLevel) + 1) % 3);
  if (KivCharacter* character = kiv::conversation::character()) character->setUpdateVoiceBox(true);
  return state.dialogDisplayLevel;
}

void KivSetUpdateVoiceBox(bool flag) {
  if (KivCharacter* character = kiv::conversation::character()) character->setUpdateVoiceBox(flag);
}

bool KivGetUpdateVoiceBox() {
  KivCharacter* character = kiv::conversation::character();
  return character != nullptr && character->getUpdateVoiceBox();
}
