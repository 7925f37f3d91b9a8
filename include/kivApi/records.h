#ifndef KIVAPI_RECORDS_H
#define KIVAPI_RECORDS_H

#include <cstddef>
#include <new>

#include "kivApi/export.h"
#include "kivApi/pooled_record.h"

// The small records of a dialog and of the word list. Each record owns its texts; getters
// return pointers into the record. Fixed buffers keep the first characters that fit and
// lists stop at their capacity. Null texts never crash.

// An audio clip of a character: a label and the name of its sound file.
class KIVAPI_EXPORT KivAudio : public KivPooledRecord {
 public:
  static constexpr int labelSize = 32;
  static constexpr int fileNameSize = 256;

  // Nothing to release: copies copy every field.
  KivAudio();
  ~KivAudio() = default;
  KivAudio(const KivAudio& other);
  KivAudio& operator=(const KivAudio& other);

  // The label (31 characters at most), the sound file's name (255) and the clip's index.
  void setLabel(const char* text);
  const char* getLabel() const;
  void set(const char* name);  // one trailing line feed is removed; null keeps the old name
  const char* get() const;
  void setIndex(int index);
  int getIndex() const;

 private:
  // The fixed buffers are set only as far as their texts reach (a new clip's are empty).
  char label[labelSize];
  char fileName[fileNameSize];
  int index = 0;
};

// A help entry: a word of the foreign language with its part of speech, translation,
// explanation and synonyms.
class KIVAPI_EXPORT KivHelp : public KivPooledRecord {
 public:
  static constexpr int labelSize = 32;
  static constexpr int textSize = 256;
  static constexpr int partOfSpeechSize = 128;
  static constexpr int translationSize = 128;
  static constexpr int maxSynonyms = 32;

  KivHelp();
  ~KivHelp();
  // Copies are deep: the copy shares no text with its source.
  KivHelp(const KivHelp& other);
  KivHelp& operator=(const KivHelp& other);

  // The label, the word, its part of speech, translation and audio label, each cut to its
  // buffer, and the explanation.
  void setLabel(const char* text);
  const char* getLabel() const;
  void setText(const char* text);  // one trailing line feed is removed; null keeps the old text
  const char* getText() const;
  void setPartOfSpeech(const char* text);
  const char* getPartOfSpeech() const;
  void setTranslation(const char* text);
  const char* getTranslation() const;
  void setAudioLabel(const char* text);
  const char* getAudioLabel() const;
  void setHelpText(const char* text);  // null keeps the old text
  const char* getHelpText() const;

  // Reads "s1 s22" style lists: each s with its run of digits is one label, lowercased.
  void setSynonymLabels(const char* text);
  int getSynonymCount() const;
  char* getSynonymLabel(int i) const;

  // A drill score of the word: it updates the low, high and total scores and counts one
  // attempt more.
  void setScore(int score);
  int getScore(int i) const;  // 0 low, 1 high, 2 total, 3 attempts; 0 for any other index
  int getAttempts() const;

 private:
  void releaseTexts();
  void copyFrom(const KivHelp& other);

  // The fixed buffers are set only as far as their texts reach (a new entry's are empty), and
  // the synonym slots after the used ones are never read.
  char label[labelSize];
  char text[textSize];
  char audioLabel[labelSize];
  char partOfSpeech[partOfSpeechSize];
  char translation[translationSize];
  char* synonymLabels[maxSynonyms];
  int synonymCount = 0;
  char* helpText = nullptr;
  int lowScore = 10000;
  int highScore = 0;
  int totalScore = 0;
  int attempts = 0;
};

// Part-of-speech bits of a word; a filter is any set of them (all six: 63).
enum class KivPartOfSpeechFilter : int {
  Noun = 1,
  Verb = 2,
  Pronoun = 4,
  Adverb = 8,
  Adjective = 16,
  Other = 32
};

// The union of two filters.
constexpr KivPartOfSpeechFilter operator|(KivPartOfSpeechFilter a, KivPartOfSpeechFilter b) {
  return static_cast<KivPartOfSpeechFilter>(static_cast<int>(a) | static_cast<int>(b));
}
// The intersection of two filters.
constexpr KivPartOfSpeechFilter operator&(KivPartOfSpeechFilter a, KivPartOfSpeechFilter b) {
  return static_cast<KivPartOfSpeechFilter>(static_cast<int>(a) & static_cast<int>(b));
}

// A vocabulary word of the classroom word list. The audio clip and the help entry belong
// to a character and are only pointed to.
class KIVAPI_EXPORT KivWord {
 public:
  enum class KivWordType : int { NormalWord = 0, InitiatorWord = 1, BothWord = 2 };

  static constexpr int maxCharacters = 25;
  static constexpr int scoreRingSize = 5;

  KivWord();
  ~KivWord();
  // Copies are deep for the texts; the audio clip and help entry stay shared.
  KivWord(const KivWord& other);
  KivWord& operator=(const KivWord& other);

  // The word, its translation and its phonetic spelling.
  void set(const char* text);
  const char* get() const;
  void setTranslation(const char* text);  // trimmed; null keeps the old text
  const char* getTranslation() const;
  void setPhonetic(const char* text);  // trimmed; null keeps the old text
  const char* getPhonetic() const;

  // The word's clip and help entry, which belong to a character and are only pointed to.
  void setAudio(KivAudio* audio);
  KivAudio* getAudio() const;
  const char* getAudioFile() const;  // null without a clip
  void setHelp(KivHelp* help);
  KivHelp* getHelp() const;
  const char* getPartOfSpeech() const;  // null without a help entry

  // Pronoun, adverb, adjective, noun, verb are looked for in that order, case ignored;
  // anything else, and null, is Other.
  void setPartOfSpeechType(const char* text);
  int getPartOfSpeechFilter() const;

  // The goal type and goal text of the word's phrase, and the name of its character.
  void setGoalType(const char* text);  // null makes it null
  const char* getGoalType() const;
  void setGoalText(const char* text);  // null makes it null
  const char* getGoalText() const;
  void setCharacterName(const char* text);
  const char* getCharacterName() const;

  // Slots of the characters whose dialogs hold the word, each once.
  void setCharacterIndex(int index);
  int getCharacterCount() const;
  int getCharacterIndex(int i) const;  // -1 outside 0..getCharacterCount() - 1

  // Whether the word was found in ordinary phrases, in initiators or in both.
  void setType(KivWordType type);
  KivWordType getType() const;

  // Records a drill score in the ring of the last five and in the scores; returns the ring
  // place the next score goes into.
  int setCurrentScore(int score);
  int getPreviousScore(int i) const;  // 0 the oldest of the last five; 0 for an empty place
  // Writes place i of the ring (any index outside 0..4 is ignored), as when a history is
  // read back oldest first; while the ring is not full the next score follows the last.
  void setPreviousScore(int i, int value);
  int getPreviousScoreCount() const;

  // The stored scores, set as they are read back from the word statistics.
  void setHighScore(int score);
  void setLowScore(int score);
  void setTotalScore(int score);
  void setAttempts(int attempts);
  int getScore(int i) const;  // 0 low, 1 high, 2 total, 3 attempts; 0 for any other index
  int getAttempts() const;

 private:
  void releaseTexts();
  void copyFrom(const KivWord& other);

  char* word = nullptr;
  char* translation = nullptr;
  char* phonetic = nullptr;
  int partOfSpeechBit = static_cast<int>(KivPartOfSpeechFilter::Other);
  char* goalType = nullptr;
  char* goalText = nullptr;
  char* characterName = nullptr;
  int characterCount = 0;
  int characterIndices[maxCharacters] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int previousScoreCursor = 0;
  int previousScores[scoreRingSize] = {};
  int lowScore = 10000;
  int highScore = 0;
  int totalScore = 0;
  int attempts = 0;
  KivAudio* audio = nullptr;
  KivHelp* help = nullptr;
  KivWordType type = KivWordType::NormalWord;
};

// A named lesson of a module.
class KIVAPI_EXPORT KivLesson {
 public:
  KivLesson();
  ~KivLesson();
  // Copies are deep: the copy shares no text with its source.
  KivLesson(const KivLesson& other);
  KivLesson& operator=(const KivLesson& other);

  // The lesson's name.
  void setName(const char* text);  // null makes it null
  const char* getName() const;

 private:
  char* name = nullptr;
};

// A named module of four lessons, as a profile may hold it.
class KIVAPI_EXPORT KivModule {
 public:
  static constexpr int lessonCount = 4;

  KivModule();
  ~KivModule();
  // Copies are deep: the copy shares no text with its source.
  KivModule(const KivModule& other);
  KivModule& operator=(const KivModule& other);

  // The module's name and its lessons.
  void setName(const char* text);  // null makes it null
  const char* getName() const;
  KivLesson* getLesson(int i);  // null outside 0..lessonCount - 1

 private:
  char* name = nullptr;
  KivLesson lessons[lessonCount];
};

#endif
