// What the current character says now, and setting the phrase it says.
#include <cstring>

#include "content/phrase_type.h"
#include "conversation/current_phrase.h"
#include "frame/copy_text.h"
#include "kivApi/conversation.h"

using kiv::conversation::audioUnder;
using kiv::conversation::character;
using kiv::conversation::currentPhrase;
using kiv::conversation::expectedAnswer;
using kiv::conversation::hasPart;
using kiv::conversation::helpUnder;

KivPhrase* KivGetCharacterPhrase() { return currentPhrase(); }

// Falls back to the literal "root" when there is no character or its key names no phrase, so the
// missing-phrase case gives a usable string here, where the other getters give null.
const char* KivGetCharacterAction() {
  const KivPhrase* phrase = currentPhrase();
  return phrase != nullptr ? phrase->getAction() : "root";
}

KivAudio* KivGetCharacterAudio() {
  const KivPhrase* phrase = currentPhrase();
  return phrase != nullptr ? audioUnder(phrase->getAudio()) : nullptr;
}

// hasPart checks the phrase for null as well as the index range, so the dereference after it is
// guarded; an index below 0 or at the part count gives null.
const char* KivGetCharacterPhrasePart(int i) {
  const KivPhrase* phrase = currentPhrase();
  return hasPart(phrase, i) ? phrase->getPart(i) : nullptr;
}

const char* KivGetCharacterPhoneticPart(int i) {
  const KivPhrase* phrase = currentPhrase();
  return hasPart(phrase, i) ? phrase->getPhoneticPart(i) : nullptr;
}

const char* KivGetCharacterTranslationPart(int i) {
  const KivPhrase* phrase = currentPhrase();
  return hasPart(phrase, i) ? phrase->getTranslationPart(i) : nullptr;
}

KivAudio* KivGetCharacterAudioPart(int i) {
  const KivPhrase* phrase = currentPhrase();
  return hasPart(phrase, i) ? audioUnder(phrase->getAudioPart(i)) : nullptr;
}

KivHelp* KivGetCharacterHelp(int i) {
  const KivPhrase* phrase = currentPhrase();
  return hasPart(phrase, i) ? helpUnder(phrase->getHelpLabel(i)) : nullptr;
}

KivAudio* KivGetPlayerAudio(int i) {
  const KivPhrase* answer = expectedAnswer(i);
  return answer != nullptr ? audioUnder(answer->getAudio()) : nullptr;
}

// i picks a response of the current phrase and j a part of the player phrase found for it. A bad
// i, or "end", makes the answer null, which hasPart then rejects, so one test covers both indices.
KivAudio* KivGetPlayerAudioPart(int i, int j) {
  const KivPhrase* answer = expectedAnswer(i);
  return hasPart(answer, j) ? audioUnder(answer->getAudioPart(j)) : nullptr;
}

// Changes the phrase key alone; unlike the overload taking an index, it pushes nothing onto the
// phrase-key history.
void KivSetCharacterPhrase(char* key) {
  KivCharacter* current = character();
  if (current != nullptr && key != nullptr) current->setPhraseKey(key);
}

void KivSetCharacterPhrase(int i) {
  KivCharacter* current = character();
  const KivPhrase* phrase = currentPhrase();
  // This guard also covers a missing character: currentPhrase() is null without one, so current
  // can be used unchecked below.
  if (phrase == nullptr || i < 0 || i >= phrase->getResponseCount()) return;
  // The character's reply to the answer; "end" (no player phrase) returns to the topic's
  // initiator.
  const KivPhrase* answer = expectedAnswer(i);
  const char* next = answer != nullptr ? answer->getResponse(0) : current->determineCharacterInitiator(false);
  if (next == nullptr) return;
  current->pushPhraseKeyHistory(next, true);
  current->setPhraseKey(next);
}

KivPhrase* KivGetSynonym(char* label) {
  KivCharacter* current = character();
  if (current == nullptr || label == nullptr) return nullptr;
  return current->getSynonym(label);
}

KivPhraseType KivGetLabelType(const char* label) {
  KivCharacter* current = character();
  // Without a character there is no name length to skip, so this fixed value is returned and the
  // label is not examined.
  if (current == nullptr) return static_cast<KivPhraseType>(3);
  // A label is "name-code": the code starts after as many characters as the name has and the
  // hyphen. Only the length of the name counts.
  char key[128] = "";
  if (label != nullptr) {
    // With a four-letter name skip is 5, so a label of that name, a hyphen and "x1" leaves "x1" as
    // the key.
    const std::size_t skip = std::strlen(current->getName()) + 1;
    // The strict comparison requires at least one character after the hyphen and keeps label +
    // skip inside the string. A shorter label, or a null one, leaves the key empty, and the empty
    // key is what gets classified.
    if (std::strlen(label) > skip) kiv::copyText(key, label + skip);
  }
  return phraseTypeOfLabel(key);
}
