// The answers the learner may give at the current point of the conversation.
#include <cstring>

#include "asr/adapter.h"
#include "conversation/current_phrase.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/voice.h"

using kiv::conversation::character;
using kiv::conversation::currentPhrase;
using kiv::conversation::expectedAnswer;
using kiv::conversation::hasPart;
using kiv::conversation::helpUnder;

// The caller's array needs room for the response count, up to KivPhrase::maxResponses. Entries
// past that count are not written, and without a current phrase the array is left untouched.
void KivGetPlayerPhrases(KivPhrase** answers) {
  const KivPhrase* phrase = currentPhrase();
  if (phrase == nullptr || answers == nullptr) return;
  const char* labels[KivPhrase::maxResponses] = {};
  int count = phrase->getResponseCount();
  if (count > KivPhrase::maxResponses) count = KivPhrase::maxResponses;
  for (int i = 0; i < count; ++i) {
    labels[i] = phrase->getResponse(i);
    // A label without a player phrase gives a null answer but stays in labels, which is how "end"
    // still reaches the engine.
    answers[i] = labels[i] != nullptr ? character()->getPlayerPhrase(labels[i]) : nullptr;
  }
  // Listening per phrase: the engine hears only these answers ("end" included).
  const KivState& state = kiv::state();
  // With activateAllPlayerLabels set, KivSetCharacter activates the character's whole player set,
  // so the list is not narrowed per phrase here.
  if (!state.activateAllPlayerLabels && state.voiceRecognition != nullptr) {
    asrActivateLabels(state.voiceRecognition->getUserData(), labels, count);
  }
}

int KivGetPlayerPhraseCount() {
  const KivPhrase* phrase = currentPhrase();
  if (phrase == nullptr) return 0;
  const int count = phrase->getResponseCount();
  // A lone "end" counts as no answers, while "end" beside one other response counts as 2. The
  // count can therefore be 0 although the phrase has a response.
  if (count == 1 && std::strcmp(phrase->getResponse(0), KivCharacter::endKey) == 0) return 0;
  return count;
}

KivPhrase* KivGetPlayerPhrase(int i) { return expectedAnswer(i); }

const char* KivGetPlayerPhrasePart(int i, int j) {
  const KivPhrase* answer = expectedAnswer(i);
  return hasPart(answer, j) ? answer->getPart(j) : nullptr;
}

const char* KivGetPlayerPhoneticPart(int i, int j) {
  const KivPhrase* answer = expectedAnswer(i);
  return hasPart(answer, j) ? answer->getPhoneticPart(j) : nullptr;
}

const char* KivGetPlayerTranslationPart(int i, int j) {
  const KivPhrase* answer = expectedAnswer(i);
  return hasPart(answer, j) ? answer->getTranslationPart(j) : nullptr;
}

KivHelp* KivGetPlayerHelp(int i, int j) {
  const KivPhrase* answer = expectedAnswer(i);
  return hasPart(answer, j) ? helpUnder(answer->getHelpLabel(j)) : nullptr;
}

// Replaces the target phrase's responses with those of the source, in the source's order. Both
// keys are looked up among the current character's phrases, and later calls that read the target
// see the new answers.
void KivSetPlayerPhrases(const char* target, const char* source) {
  KivCharacter* current = character();
  if (current == nullptr || target == nullptr || source == nullptr) return;
  const KivPhrase* from = current->getCharacterPhrase(source);
  KivPhrase* to = current->getCharacterPhrase(target);
  // Equal phrases must be turned away before the clearing below, which would otherwise empty the
  // very list about to be copied.
  if (from == nullptr || to == nullptr || from == to) return;
  to->clearResponse();
  for (int i = 0; i < from->getResponseCount(); ++i) to->setResponse(from->getResponse(i));
}
