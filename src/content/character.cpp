/*
 * Holds the state of one character: its texts, its phrase and other record tables, its phrase
 * history and the flags of the current exchange. Copy construction and assignment both go through
 * copyFrom, which must name each member to be copied, so a new member has to be added there too.
 * The history is the part released by hand, before an assignment and at destruction.
 */
#include <cstdlib>
#include <ctime>

#include "frame/copy_text.h"
#include "kivApi/character.h"

KivCharacter::KivCharacter() {
  // Error responses are drawn from rand(); every new character starts a new sequence.
  std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

KivCharacter::~KivCharacter() { releaseHistory(); }

// No release is needed first, unlike in assignment, as a new character has no history yet. Copying
// doesn't reseed rand().
KivCharacter::KivCharacter(const KivCharacter& other) { copyFrom(other); }

KivCharacter& KivCharacter::operator=(const KivCharacter& other) {
  // Without this test a self-assignment would release the very history it is about to copy.
  if (this != &other) {
    releaseHistory();
    copyFrom(other);
  }
  return *this;
}

// The tables copy deeply (new pointer items to the same records); the history gets copies
// of its own. Expects an empty history.
void KivCharacter::copyFrom(const KivCharacter& other) {
  kiv::copyText(name, other.name);
  kiv::copyText(bitmap, other.bitmap);
  kiv::copyText(statFile, other.statFile);
  characterPhrases = other.characterPhrases;
  playerPhrases = other.playerPhrases;
  characterInitiators = other.characterInitiators;
  playerInitiators = other.playerInitiators;
  errorResponses = other.errorResponses;
  synonyms = other.synonyms;
  audioClips = other.audioClips;
  helpEntries = other.helpEntries;
  // Copies the pointer alone, so both characters refer to the same phrase.
  lastValidPlayerPhrase = other.lastValidPlayerPhrase;
  timeLastModified = other.timeLastModified;
  kiv::copyText(phraseKey, other.phraseKey);
  copyHistoryFrom(other);
  phraseKeyLock = other.phraseKeyLock;
  currentInitiator = other.currentInitiator;
  resultConfidence = other.resultConfidence;
  updateVoiceBox = other.updateVoiceBox;
  filterOn = other.filterOn;
  isErrorPhrase = other.isErrorPhrase;
}

void KivCharacter::setName(const char* text) { kiv::copyText(name, text); }
// The text getters return the member itself, not a copy, so the result shouldn't be kept past the
// next set or the character's end.
const char* KivCharacter::getName() const { return name; }
void KivCharacter::setBitmap(const char* text) { kiv::copyText(bitmap, text); }
const char* KivCharacter::getBitmap() const { return bitmap; }
void KivCharacter::setStatFile(const char* path) { kiv::copyText(statFile, path); }
const char* KivCharacter::getStatFile() const { return statFile; }
void KivCharacter::setTimeLastModified(long seconds) { timeLastModified = seconds; }
long KivCharacter::getTimeLastModified() const { return timeLastModified; }

void KivCharacter::setConfidenceLevel(float confidence) { resultConfidence = confidence; }
float KivCharacter::getConfidenceLevel() const { return resultConfidence; }
void KivCharacter::setUpdateVoiceBox(bool update) { updateVoiceBox = update; }
bool KivCharacter::getUpdateVoiceBox() const { return updateVoiceBox; }
void KivCharacter::setFilter(bool on) { filterOn = on; }
bool KivCharacter::isFilterOn() const { return filterOn; }
void KivCharacter::setIsErrorPhrase(bool isError) { isErrorPhrase = isError; }
bool KivCharacter::getIsErrorPhrase() const { return isErrorPhrase; }
// Keeps the pointer without copying the phrase, which must therefore outlive its use here.
void KivCharacter::setLastValidPlayerPhrase(KivPhrase* phrase) { lastValidPlayerPhrase = phrase; }
KivPhrase* KivCharacter::getLastValidPlayerPhrase() const { return lastValidPlayerPhrase; }
