/*
 * Resolves the current character, its phrase, the expected answers and its labels afresh on each
 * call. Nothing is cached, so a changed character or phrase key shows at the next call.
 */
#include "conversation/current_phrase.h"

#include "frame/kiv_state.h"

namespace kiv::conversation {

KivCharacter* character() { return kiv::state().currentCharacter; }

KivPhrase* currentPhrase() {
  KivCharacter* current = character();
  if (current == nullptr) return nullptr;
  return current->getCharacterPhrase(current->getPhraseKey());
}

KivPhrase* expectedAnswer(int i) {
  KivPhrase* phrase = currentPhrase();
  if (phrase == nullptr || i < 0 || i >= phrase->getResponseCount()) return nullptr;
  const char* label = phrase->getResponse(i);
  if (label == nullptr) return nullptr;
  // character() needs no check here, because a non-null phrase can only have come from a current
  // character.
  return character()->getPlayerPhrase(label);
}

bool hasPart(const KivPhrase* phrase, int i) {
  return phrase != nullptr && i >= 0 && i < phrase->getPartCount();
}

KivAudio* audioUnder(const char* label) {
  KivCharacter* current = character();
  if (current == nullptr || label == nullptr) return nullptr;
  return current->getAudio(label);
}

KivHelp* helpUnder(const char* label) {
  KivCharacter* current = character();
  if (current == nullptr || label == nullptr) return nullptr;
  return current->getHelp(label);
}

}  // namespace kiv::conversation
