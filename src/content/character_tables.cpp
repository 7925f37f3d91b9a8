/*
 * Keeps a character's phrases, synonyms, audio clips and help entries in separate tables keyed by
 * label. A new phrase enters through addPhrase, which reads its speaker and type and passes it to
 * one add method; the add methods share addTo, and the single-table lookups share lookupIn, so
 * null labels are turned away before a table sees them. getCharacterPhrase and getPlayerPhrase
 * search several tables in a fixed order. The Hash getters hand out the table itself, so changes
 * made through them show up in the lookups here.
 */
#include <initializer_list>

#include "kivApi/character.h"
#include "kivApi/phrase.h"

// Every add replaces an entry of the same label in its place in the order; an entry without
// label or record would only leave a hole that lookups cannot tell from "absent".
namespace {

template <typename Table, typename Record>
void addTo(Table& table, const char* label, Record* record) {
  if (label == nullptr || record == nullptr) return;
  table.Add(label, record, true);
}

// The return type is taken from the table's own Lookup, so one template serves phrases, audio
// clips and help entries. A null label gives null, the same answer a caller gets for a label that
// is not found.
template <typename Table>
auto lookupIn(const Table& table, const char* label) -> decltype(table.Lookup(label)) {
  return label == nullptr ? nullptr : table.Lookup(label);
}

}  // namespace

// Points at the member itself, so it is valid only as long as the character. Entries added through
// it bypass the null checks in addTo.
KivPhraseTable* KivCharacter::getCharacterHash() { return &characterPhrases; }
void KivCharacter::addCharacterPhrase(const char* label, KivPhrase* phrase) {
  addTo(characterPhrases, label, phrase);
}
// Counts the ordinary phrases only. Initiators and error responses are not included, although
// getCharacterPhrase finds them too.
int KivCharacter::getCharacterPhraseCount() const { return characterPhrases.Count(); }
char** KivCharacter::getCharacterPhraseKeys() const { return characterPhrases.Keys(); }

KivPhraseTable* KivCharacter::getCharacterInitiatorHash() { return &characterInitiators; }
// The position in this table matters, because determineCharacterInitiator picks by insertion
// order: with three initiators of which two are completed, advancing selects index 2, the third
// one added.
void KivCharacter::addCharacterInitiator(const char* label, KivPhrase* phrase) {
  addTo(characterInitiators, label, phrase);
}
KivPhrase* KivCharacter::getCharacterInitiator(const char* label) const {
  return lookupIn(characterInitiators, label);
}
int KivCharacter::getCharacterInitiatorCount() const { return characterInitiators.Count(); }
char** KivCharacter::getCharacterInitiatorKeys() const { return characterInitiators.Keys(); }

KivPhraseTable* KivCharacter::getCharacterErrorResponseHash() { return &errorResponses; }
void KivCharacter::addCharacterErrorResponse(const char* label, KivPhrase* phrase) {
  addTo(errorResponses, label, phrase);
}
KivPhrase* KivCharacter::getCharacterErrorResponse(const char* label) const {
  return lookupIn(errorResponses, label);
}
int KivCharacter::getCharacterErrorResponseCount() const { return errorResponses.Count(); }
char** KivCharacter::getCharacterErrorResponseKeys() const { return errorResponses.Keys(); }

KivPhraseTable* KivCharacter::getPlayerHash() { return &playerPhrases; }
void KivCharacter::addPlayerPhrase(const char* label, KivPhrase* phrase) {
  addTo(playerPhrases, label, phrase);
}
int KivCharacter::getPlayerPhraseCount() const { return playerPhrases.Count(); }

KivPhraseTable* KivCharacter::getPlayerInitiatorHash() { return &playerInitiators; }
// determinePlayerInitiator walks this table with the same currentInitiator index that the
// character's initiators use, and sets it back to 0 when it lies outside this table.
void KivCharacter::addPlayerInitiator(const char* label, KivPhrase* phrase) {
  addTo(playerInitiators, label, phrase);
}
KivPhrase* KivCharacter::getPlayerInitiator(const char* label) const {
  return lookupIn(playerInitiators, label);
}
int KivCharacter::getPlayerInitiatorCount() const { return playerInitiators.Count(); }
char** KivCharacter::getPlayerInitiatorKeys() const { return playerInitiators.Keys(); }

KivPhraseTable* KivCharacter::getSynonymHash() { return &synonyms; }
void KivCharacter::addSynonym(const char* label, KivPhrase* phrase) { addTo(synonyms, label, phrase); }
KivPhrase* KivCharacter::getSynonym(const char* label) const { return lookupIn(synonyms, label); }
int KivCharacter::getSynonymCount() const { return synonyms.Count(); }

KivAudioTable* KivCharacter::getAudioHash() { return &audioClips; }
void KivCharacter::addAudio(const char* label, KivAudio* audio) { addTo(audioClips, label, audio); }
KivAudio* KivCharacter::getAudio(const char* label) const { return lookupIn(audioClips, label); }
int KivCharacter::getAudioCount() const { return audioClips.Count(); }
char** KivCharacter::getAudioKeys() const { return audioClips.Keys(); }

KivHelpTable* KivCharacter::getHelpHash() { return &helpEntries; }
void KivCharacter::addHelp(const char* label, KivHelp* help) { addTo(helpEntries, label, help); }
KivHelp* KivCharacter::getHelp(const char* label) const { return lookupIn(helpEntries, label); }
int KivCharacter::getHelpCount() const { return helpEntries.Count(); }
char** KivCharacter::getHelpKeys() const { return helpEntries.Keys(); }

KivPhrase* KivCharacter::getCharacterPhrase(const char* label) const {
  if (label == nullptr) return nullptr;
  // The first table that knows the label wins, so an ordinary phrase hides an initiator or error
  // response of the same label.
  for (const KivPhraseTable* table : {&characterPhrases, &characterInitiators, &errorResponses}) {
    if (KivPhrase* phrase = table->Lookup(label)) return phrase;
  }
  return nullptr;
}

KivPhrase* KivCharacter::getPlayerPhrase(const char* label) const {
  if (label == nullptr) return nullptr;
  if (KivPhrase* phrase = playerPhrases.Lookup(label)) return phrase;
  return playerInitiators.Lookup(label);
}

// Writes the ordinary phrases in table order, with no terminator after the last. The caller must
// provide at least getCharacterPhraseCount() slots.
void KivCharacter::getCharacterPhrases(KivPhrase** out) const {
  if (out == nullptr) return;
  for (KivPhrasePItem* item = characterPhrases.First(); item != nullptr; item = characterPhrases.Next(item)) {
    *out++ = item->record;
  }
}

// Speaker and type are read once, here. Changing them on the phrase afterwards does not move it to
// another table, and adding it again leaves the earlier entry where it was.
void KivCharacter::addPhrase(KivPhrase* phrase) {
  if (phrase == nullptr) return;
  const char* label = phrase->getLabel();
  const KivPhraseType type = phrase->getType();
  switch (phrase->getSpeaker()) {
    case KivPhrase::KivSpeaker::Character:
      if (type == KivPhraseType::Initiator) {
        addCharacterInitiator(label, phrase);
      } else if (type == KivPhraseType::ErrorResponse) {
        addCharacterErrorResponse(label, phrase);
      } else {
        addCharacterPhrase(label, phrase);
      }
      break;
    case KivPhrase::KivSpeaker::Player:
      // A player's error response is an ordinary answer.
      if (type == KivPhraseType::Initiator) {
        addPlayerInitiator(label, phrase);
      } else {
        addPlayerPhrase(label, phrase);
      }
      break;
    case KivPhrase::KivSpeaker::Synonym:
      addSynonym(label, phrase);
      break;
  }
}
