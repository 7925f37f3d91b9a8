#ifndef KIVAPI_PHRASE_H
#define KIVAPI_PHRASE_H

#include <cstddef>
#include <new>

#include "kivApi/export.h"
#include "kivApi/pooled_record.h"

// The kind of a phrase, read from the second letter of its code or key: i an initiator,
// e an error response, anything else an ordinary phrase.
enum class KivPhraseType : int { Normal = 0, Initiator = 1, ErrorResponse = 2 };

// One line of a dialog: what a character says, what the player may answer, or a synonym.
// The phrase owns every text it holds; getters return pointers into the phrase that stay
// valid until the phrase changes or is destroyed. Every list has a fixed capacity: what a
// text or list holds beyond it is dropped, and fixed buffers keep the first characters that
// fit. Null texts never crash: setters of fixed buffers then keep the old value.
class KIVAPI_EXPORT KivPhrase : public KivPooledRecord {
 public:
  enum class KivSpeaker : int { Character = 0, Player = 1, Synonym = 2 };
  using KivPhraseType = ::KivPhraseType;  // so that KivPhrase::KivPhraseType names it too

  static constexpr int maxParts = 32;       // parts, translation, phonetic, audio and help labels
  static constexpr int maxResponses = 10;   // labels of the phrases that may follow
  static constexpr int labelSize = 32;      // label and audio buffers, with the terminator
  static constexpr int actionSize = 64;     // action buffer, with the terminator
  static constexpr int maxCodeLength = 31;  // a response code: letter, optional i, digits

  KivPhrase();
  ~KivPhrase();
  // Copies are deep: the copy shares no text with its source.
  KivPhrase(const KivPhrase& other);
  KivPhrase& operator=(const KivPhrase& other);

  // Text and parts. set splits at "|" (empty pieces dropped, each part trimmed of spaces)
  // and joins the parts with single spaces into the whole text. A null text is empty.
  void set(const char* text);
  char* get() const;
  int getPartCount() const;
  char* getPart(int i) const;

  // Splits at "|" (translation) or at spaces (phonetic). On a phrase without parts the
  // part count becomes the number read and the result is true; otherwise the result says
  // whether the numbers agree. The parts are stored either way.
  bool setTranslation(const char* text);
  char* getTranslation() const;
  char* getTranslationPart(int i) const;
  bool setPhonetic(const char* text);
  char* getPhonetic() const;
  char* getPhoneticPart(int i) const;

  // Labels.
  void setLabel(char* text);  // lowercased
  const char* getLabel() const;
  void setSpeakerType(char* code);  // c, u, s: speaker (else unchanged); then i, e, other: type
  void setSpeaker(KivSpeaker speaker);
  KivSpeaker getSpeaker() const;
  void setType(KivPhraseType type);
  KivPhraseType getType() const;
  void setAudio(char* text);  // lowercased
  char* getAudio();
  const char* getAudio() const;
  // Reads "a12 NONE a13" style lists: kind 'a' into the audio labels, 'h' into the help
  // labels; the part count becomes the number of labels read.
  void setLabels(const char* text, char kind);
  char* getAudioPart(int i) const;
  char* getHelpLabel(int i) const;

  // Responses: codes such as "u2ci10 end" become "prefix-u2", "prefix-ci10", "end".
  void setResponseLabels(const char* codes, const char* prefix);
  void setResponse(const char* label);  // appends a lowercased copy while there is room
  void clearResponse();
  const char* getResponse(int i) const;  // null outside 0..getResponseCount() - 1
  int getResponseCount() const;

  // Action and goal.
  void setAction(const char* text);
  const char* getAction() const;
  void setGoal(const char* text);  // trimmed of leading spaces, trailing spaces and line feeds
  const char* getGoal() const;
  void setGoalPrimaryBitmap(const char* text);
  const char* getGoalPrimaryBitmap() const;
  void setGoalSecondaryBitmap(const char* text);
  const char* getGoalSecondaryBitmap() const;
  // The goal type is the primary bitmap field under another name.
  void setGoalType(const char* text);
  const char* getGoalType() const;
  void setIsGoal(bool isGoal);
  bool getIsGoal() const;
  void setGoalComplete(bool complete);
  bool isGoalComplete() const;
  void setIsCompleted(bool completed);
  bool getIsCompleted() const;

  // Scores in hundredths. setScore records one attempt; a low score of 10000 means none yet.
  void setScore(int score);
  void setHighScore(int score);
  void setLowScore(int score);
  void setTotalScore(int score);
  void setAttempts(int attempts);
  int getScore(int i) const;  // 0 low, 1 high, 2 total, 3 attempts; 0 for any other index
  int getAttempts() const;

 private:
  int createParts(const char* text, char** parts, char** whole, char* separators);
  void releaseTexts();
  void copyFrom(const KivPhrase& other);

  // The lists' slots after their used ones are never read and are left unset: a list knows
  // its length from the block its first slot (or, for parts, its whole text) owns. The fixed
  // buffers are set only as far as their texts reach.
  char* text = nullptr;
  char label[labelSize];
  int partCount = 0;
  char* parts[maxParts];
  char audio[labelSize];
  char* audioParts[maxParts];
  char* responses[maxResponses];
  int responseCount = 0;
  char* translation = nullptr;
  char* translationParts[maxParts];
  char* phonetic = nullptr;
  char* phoneticParts[maxParts];
  bool isGoal = false;
  bool goalComplete = false;
  char* goal = nullptr;
  char* goalPrimaryBitmap = nullptr;
  char* goalSecondaryBitmap = nullptr;
  char* helpLabels[maxParts];
  int lowScore = 10000;
  int highScore = 0;
  int totalScore = 0;
  int attempts = 0;
  bool isCompleted = false;
  KivSpeaker speaker = KivSpeaker::Character;
  KivPhraseType type = KivPhraseType::Normal;
  char action[actionSize];
};

#endif
