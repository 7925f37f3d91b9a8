// The phrase record: construction, deep copies, the plain accessors, goal data and scores.
// The text splitting lives in phrase_text.cpp, the label and response lists in
// phrase_labels.cpp.
#include <cstring>

#include "content/record_scores.h"
#include "content/record_text.h"
#include "content/text_block.h"
#include "kivApi/phrase.h"

using kiv::content::blockEntries;
using kiv::content::BlockEntry;
using kiv::content::copyBounded;
using kiv::content::copyWholeAndParts;
using kiv::content::recordScore;
using kiv::content::releaseText;
using kiv::content::replaceText;
using kiv::content::scoreAt;
using kiv::content::storeBlock;
using kiv::content::trimSpacesAndLineFeeds;
using kiv::content::viewOf;

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): list slots after the used ones stay unset
KivPhrase::KivPhrase() {
  label[0] = '\0';
  audio[0] = '\0';
  action[0] = '\0';
  // For the three lists only the first slot is set: it owns the block, and a null there means
  // there is nothing to release.
  audioParts[0] = nullptr;
  helpLabels[0] = nullptr;
  responses[0] = nullptr;
}

KivPhrase::~KivPhrase() { releaseTexts(); }

// Starting from the default constructor gives copyFrom valid, empty lists to replace.
KivPhrase::KivPhrase(const KivPhrase& other) : KivPhrase() { copyFrom(other); }

KivPhrase& KivPhrase::operator=(const KivPhrase& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

// The text owns the parts' block, the translation and phonetic spelling theirs; the audio
// labels, help labels and responses each live in a block owned by their first slot.
void KivPhrase::releaseTexts() {
  releaseText(text);
  releaseText(translation);
  releaseText(phonetic);
  releaseText(goal);
  releaseText(goalPrimaryBitmap);
  releaseText(goalSecondaryBitmap);
  releaseText(audioParts[0]);
  releaseText(helpLabels[0]);
  releaseText(responses[0]);
}

namespace {

// Copies a label list kept in one block.
template <int N>
void copyList(char* (&to)[N], char* const (&from)[N]) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry entries[N];
  // Taking both arrays by reference fixes N for the two sides, so the scratch array and the target
  // always have as many slots as the source.
  storeBlock(entries, blockEntries(from, N, entries), to, N);
}

}  // namespace

void KivPhrase::copyFrom(const KivPhrase& other) {
  // The part pointers cannot simply be assigned, because they would still lead into the other
  // phrase's block and dangle once that phrase is destroyed. Text and parts are therefore copied
  // together, as are the translation and the phonetic spelling below.
  copyWholeAndParts(other.text, other.parts, text, parts, maxParts);
  copyBounded(label, sizeof label, other.label);
  partCount = other.partCount;
  copyBounded(audio, sizeof audio, other.audio);
  copyList(audioParts, other.audioParts);
  copyList(helpLabels, other.helpLabels);
  copyWholeAndParts(other.translation, other.translationParts, translation, translationParts, maxParts);
  copyWholeAndParts(other.phonetic, other.phoneticParts, phonetic, phoneticParts, maxParts);
  copyList(responses, other.responses);
  // The count is taken over as it stands, not worked out again from the slots just stored.
  responseCount = other.responseCount;
  isGoal = other.isGoal;
  goalComplete = other.goalComplete;
  replaceText(goal, other.goal);
  replaceText(goalPrimaryBitmap, other.goalPrimaryBitmap);
  replaceText(goalSecondaryBitmap, other.goalSecondaryBitmap);
  lowScore = other.lowScore;
  highScore = other.highScore;
  totalScore = other.totalScore;
  attempts = other.attempts;
  // Progress travels with the copy: a copy of a completed initiator also counts as completed when
  // the character chooses its next one.
  isCompleted = other.isCompleted;
  speaker = other.speaker;
  type = other.type;
  copyBounded(action, sizeof action, other.action);
}

// Speaker and type decide which table KivCharacter::addPhrase chooses, so set both before adding
// the phrase.
void KivPhrase::setSpeaker(KivSpeaker value) { speaker = value; }
KivPhrase::KivSpeaker KivPhrase::getSpeaker() const { return speaker; }
void KivPhrase::setType(KivPhraseType value) { type = value; }
KivPhraseType KivPhrase::getType() const { return type; }

void KivPhrase::setAction(const char* value) {
  // Null keeps the current action, whereas a null passed to setGoal removes the goal.
  if (value) copyBounded(action, sizeof action, value);
}
const char* KivPhrase::getAction() const { return action; }

void KivPhrase::setGoal(const char* value) {
  if (value) {
    // The trimming works on a view, so the caller's string is left unchanged and only the trimmed
    // text is stored.
    replaceText(goal, trimSpacesAndLineFeeds(viewOf(value)));
  } else {
    releaseText(goal);
  }
}
const char* KivPhrase::getGoal() const { return goal; }

void KivPhrase::setGoalPrimaryBitmap(const char* value) { replaceText(goalPrimaryBitmap, value); }
const char* KivPhrase::getGoalPrimaryBitmap() const { return goalPrimaryBitmap; }
void KivPhrase::setGoalSecondaryBitmap(const char* value) { replaceText(goalSecondaryBitmap, value); }
const char* KivPhrase::getGoalSecondaryBitmap() const { return goalSecondaryBitmap; }
// The goal type has no field of its own; it shares the primary bitmap's text. After
// setGoalPrimaryBitmap("a") and setGoalType("b"), both getters return "b".
void KivPhrase::setGoalType(const char* value) { setGoalPrimaryBitmap(value); }
const char* KivPhrase::getGoalType() const { return goalPrimaryBitmap; }

void KivPhrase::setIsGoal(bool value) { isGoal = value; }
bool KivPhrase::getIsGoal() const { return isGoal; }
// Independent of isCompleted: setting either flag leaves the other alone.
void KivPhrase::setGoalComplete(bool value) { goalComplete = value; }
bool KivPhrase::isGoalComplete() const { return goalComplete; }
// KivCharacter::setPhraseKey sets this on the current initiator when the end key arrives.
// determineCharacterInitiator counts the flags to find the next initiator, so clearing one moves
// that choice back by one place.
void KivPhrase::setIsCompleted(bool value) { isCompleted = value; }
bool KivPhrase::getIsCompleted() const { return isCompleted; }

void KivPhrase::setScore(int score) { recordScore(lowScore, highScore, totalScore, attempts, score); }

// These four overwrite one figure each and adjust none of the others, unlike setScore, which
// passes all four to recordScore. Restoring a saved state therefore takes all four calls.
void KivPhrase::setHighScore(int score) { highScore = score; }
void KivPhrase::setLowScore(int score) { lowScore = score; }
void KivPhrase::setTotalScore(int score) { totalScore = score; }
void KivPhrase::setAttempts(int value) { attempts = value; }

// Reads the figures at the time of the call, so values written by the single setters count just
// like those recorded through setScore.
int KivPhrase::getScore(int i) const { return scoreAt(i, lowScore, highScore, totalScore, attempts); }

int KivPhrase::getAttempts() const { return attempts; }
