/*
 * Empties the character slots and the goal list of the shared state record when the host starts or
 * ends a session, and answers the host's lookups of loaded characters.
 */
#include <cstdlib>

#include "frame/kiv_state.h"
#include "kivApi/frame.h"

namespace {

// Forgets the loaded characters; they stay allocated (the host holds them too).
void emptyCharacterSlots(KivState& state) {
  state.characterCount = 0;
  for (KivCharacter*& slot : state.characters) slot = nullptr;
}

}  // namespace

void KivInitialize() {
  KivState& state = kiv::state();
  emptyCharacterSlots(state);
  state.goalCount = 0;
  state.goals = nullptr;
}

void KivUninitialize() {
  KivState& state = kiv::state();
  emptyCharacterSlots(state);
  state.goalCount = 0;
  // Only the array of pointers is released, not the phrases; free accepts null, so it may already
  // be empty.
  std::free(state.goals);
  state.goals = nullptr;
}

KivCharacter* KivGetCharacter() { return kiv::state().currentCharacter; }

KivCharacter* KivGetCharacter(int index) {
  // The bound is the array's size, not characterCount: with 3 characters loaded, index 3 passes
  // and gives its null slot.
  if (index < 0 || index >= KivState::kMaxCharacters) return nullptr;
  return kiv::state().characters[index];
}

int KivGetCharacterCount() { return kiv::state().characterCount; }
