// A vocabulary word of the classroom word list: texts, the characters it occurs with, its
// part-of-speech bit, and its drill scores with the ring of the last five.
#include <string_view>

#include "content/record_scores.h"
#include "content/record_text.h"
#include "kivApi/records.h"

using kiv::content::releaseText;
using kiv::content::replaceText;
using kiv::content::trimSpacesAndLineFeeds;
using kiv::content::viewOf;

namespace {

// Whether the text holds the lowercase needle, the text's letter case ignored.
bool containsIgnoringCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  for (std::size_t start = 0; start + needle.size() <= text.size(); ++start) {
    std::size_t i = 0;
    while (i < needle.size() && kiv::ascii::lower(text[start + i]) == needle[i]) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

}  // namespace

KivWord::KivWord() = default;

KivWord::~KivWord() { releaseTexts(); }

// copyFrom frees whatever the text fields hold before storing the copies, so it relies on them
// being null when this body starts.
KivWord::KivWord(const KivWord& other) { copyFrom(other); }

KivWord& KivWord::operator=(const KivWord& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

// Frees the texts the word owns. The audio clip and help entry are not released here, so they must
// be kept alive and freed elsewhere.
void KivWord::releaseTexts() {
  releaseText(word);
  releaseText(translation);
  releaseText(phonetic);
  releaseText(goalType);
  releaseText(goalText);
  releaseText(characterName);
}

// Texts are duplicated, so each word frees its own, while audio and help are copied as pointers
// and both words then refer to the same objects. A text whose copy runs out of memory ends up
// null.
void KivWord::copyFrom(const KivWord& other) {
  replaceText(word, other.word);
  replaceText(translation, other.translation);
  replaceText(phonetic, other.phonetic);
  partOfSpeechBit = other.partOfSpeechBit;
  replaceText(goalType, other.goalType);
  replaceText(goalText, other.goalText);
  replaceText(characterName, other.characterName);
  characterCount = other.characterCount;
  for (int i = 0; i < maxCharacters; ++i) characterIndices[i] = other.characterIndices[i];
  previousScoreCursor = other.previousScoreCursor;
  for (int i = 0; i < scoreRingSize; ++i) previousScores[i] = other.previousScores[i];
  lowScore = other.lowScore;
  highScore = other.highScore;
  totalScore = other.totalScore;
  attempts = other.attempts;
  audio = other.audio;
  help = other.help;
  type = other.type;
}

// Null clears the word here, unlike in setTranslation and setPhonetic, where null keeps the old
// text.
void KivWord::set(const char* value) { replaceText(word, value); }
const char* KivWord::get() const { return word; }

void KivWord::setTranslation(const char* value) {
  // A text of spaces alone is stored as an empty string, not as null.
  if (value) replaceText(translation, trimSpacesAndLineFeeds(viewOf(value)));
}
const char* KivWord::getTranslation() const { return translation; }

void KivWord::setPhonetic(const char* value) {
  if (value) replaceText(phonetic, trimSpacesAndLineFeeds(viewOf(value)));
}
const char* KivWord::getPhonetic() const { return phonetic; }

void KivWord::setAudio(KivAudio* clip) { audio = clip; }
KivAudio* KivWord::getAudio() const { return audio; }
const char* KivWord::getAudioFile() const { return audio ? audio->get() : nullptr; }

void KivWord::setHelp(KivHelp* entry) { help = entry; }
KivHelp* KivWord::getHelp() const { return help; }
// Comes from the help entry, not from the bit that setPartOfSpeechType stores, so the two are set
// independently.
const char* KivWord::getPartOfSpeech() const { return help ? help->getPartOfSpeech() : nullptr; }

// The name may stand anywhere in the text and in any letter case: "Proper Noun" gives Noun. With
// several names the order of the table decides, not that of the text, so "verb, noun" gives Noun.
void KivWord::setPartOfSpeechType(const char* value) {
  // The longer words first: "pronoun" holds "noun" and "adverb" holds "verb".
  static constexpr struct {
    std::string_view name;
    KivPartOfSpeechFilter bit;
  } kinds[] = {{"pronoun", KivPartOfSpeechFilter::Pronoun},
               {"adverb", KivPartOfSpeechFilter::Adverb},
               {"adjective", KivPartOfSpeechFilter::Adjective},
               {"noun", KivPartOfSpeechFilter::Noun},
               {"verb", KivPartOfSpeechFilter::Verb}};
  std::string_view text = viewOf(value);
  // Set before the search so that a null or unmatched text replaces an earlier bit with Other.
  partOfSpeechBit = static_cast<int>(KivPartOfSpeechFilter::Other);
  for (const auto& kind : kinds) {
    if (containsIgnoringCase(text, kind.name)) {
      partOfSpeechBit = static_cast<int>(kind.bit);
      return;
    }
  }
}

int KivWord::getPartOfSpeechFilter() const { return partOfSpeechBit; }

void KivWord::setGoalType(const char* value) { replaceText(goalType, value); }
const char* KivWord::getGoalType() const { return goalType; }
void KivWord::setGoalText(const char* value) { replaceText(goalText, value); }
const char* KivWord::getGoalText() const { return goalText; }
void KivWord::setCharacterName(const char* value) { replaceText(characterName, value); }
const char* KivWord::getCharacterName() const { return characterName; }

// Keeps distinct indices in the order they first came: 3, 5, 3 leaves 3 and 5. Once maxCharacters
// are held, a new index is dropped silently.
void KivWord::setCharacterIndex(int index) {
  for (int i = 0; i < characterCount; ++i) {
    if (characterIndices[i] == index) return;
  }
  if (characterCount < maxCharacters) characterIndices[characterCount++] = index;
}

int KivWord::getCharacterCount() const { return characterCount; }
int KivWord::getCharacterIndex(int i) const {
  return i >= 0 && i < characterCount ? characterIndices[i] : -1;
}

void KivWord::setType(KivWordType value) { type = value; }
KivWord::KivWordType KivWord::getType() const { return type; }

// Writes at the cursor, moves it on and returns the new cursor, that is, the place the next score
// will take. In a ring of five, a score written at place 4 returns 0.
int KivWord::setCurrentScore(int score) {
  previousScores[previousScoreCursor] = score;
  previousScoreCursor = (previousScoreCursor + 1) % scoreRingSize;
  kiv::content::recordScore(lowScore, highScore, totalScore, attempts, score);
  return previousScoreCursor;
}

// Gives the scores oldest first, with 0 standing for an empty place. After 10, 20, 30, 40, 50, 60
// in a ring of five, the places hold 60, 20, 30, 40, 50 and the cursor is 1: index 0 gives 20, and
// index 4 wraps to place 0 and gives 60.
int KivWord::getPreviousScore(int i) const {
  if (i < 0 || i >= scoreRingSize) return 0;
  // A score at the cursor means the ring has gone round: the oldest score is there.
  if (previousScores[previousScoreCursor] != 0)
    return previousScores[(previousScoreCursor + i) % scoreRingSize];
  // An empty place at the cursor means nothing has been overwritten yet, so the storage order is
  // already oldest first.
  return previousScores[i];
}

// Changes the ring and its cursor only; the low, high and total scores and the attempts stay as
// they are. Filling places 0 to 2 of an empty ring puts the cursor at 3, and filling all five puts
// it back at 0.
void KivWord::setPreviousScore(int i, int value) {
  if (i < 0 || i >= scoreRingSize) return;
  previousScores[i] = value;
  // Places are written oldest first when a history is read back. The next drill score goes
  // after the last stored one while the ring is not full, and over the oldest (place 0)
  // once it is, so nothing read back is lost out of turn.
  previousScoreCursor = getPreviousScoreCount() % scoreRingSize;
}

// Counts from place 0 up to the first zero, so places must be filled without gaps: 10, 0, 30
// counts as 1.
int KivWord::getPreviousScoreCount() const {
  int count = 0;
  while (count < scoreRingSize && previousScores[count] != 0) ++count;
  return count;
}

// This setter and the three after it overwrite one value each, without comparing it with the
// others or with the ring. Later calls of setCurrentScore continue from these values.
void KivWord::setHighScore(int score) { highScore = score; }
void KivWord::setLowScore(int score) { lowScore = score; }
void KivWord::setTotalScore(int score) { totalScore = score; }
void KivWord::setAttempts(int value) { attempts = value; }
int KivWord::getScore(int i) const {
  return kiv::content::scoreAt(i, lowScore, highScore, totalScore, attempts);
}
int KivWord::getAttempts() const { return attempts; }
