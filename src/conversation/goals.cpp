// The goals of the loaded dialogs, and the way back to the most recent goal of a conversation.
#include <cstring>

#include "conversation/current_phrase.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"

namespace {

KivPhrase* goalAt(int i) {
  const KivState& state = kiv::state();
  if (state.goals == nullptr || i < 0 || i >= state.goalCount) return nullptr;
  return state.goals[i];
}

bool sameKey(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// Walks back through the history from its position to the most recent goal phrase other than
// the current one, stopping at the topic's initiator; the initiator's key when the walk runs
// out. The walk leaves the history position where it stopped.
const char* previousGoalKey(KivCharacter* current, const char* initiator) {
  // One step per entry, and one more for a step that only clears the error-phrase flag.
  for (int steps = 0; steps <= KivCharacter::historySize + 1; ++steps) {
    const char* key = current->getLastPhraseKeyHistory();
    if (key == nullptr) return initiator;
    if (!sameKey(key, current->getPhraseKey())) {
      const KivPhrase* phrase = current->getCharacterPhrase(key);
      if (phrase != nullptr && phrase->getIsGoal()) return key;
    }
    if (sameKey(key, initiator)) return key;
    if (current->getPhraseKeyHistoryCursor() == 0) return initiator;  // the first entry was examined
  }
  return initiator;
}

}  // namespace

int KivGetGoalCount() { return kiv::state().goalCount; }

KivPhrase* KivGetGoal(int i) { return goalAt(i); }

bool KivIsGoalComplete(int i) {
  const KivPhrase* goal = goalAt(i);
  return goal != nullptr && goal->isGoalComplete();
}

void KivRestorePreviousGoal() {
  KivCharacter* current = kiv::conversation::character();
  if (current == nullptr || current->getPhraseKeyHistoryCount() == 0) return;
  const char* initiator = current->determineCharacterInitiator(false);
  // The history entry returned may be dropped by the next change of the history; the phrase
  // key copies it first.
  current->setPhraseKey(previousGoalKey(current, initiator));
  current->setUpdateVoiceBox(true);
}
