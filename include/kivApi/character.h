#ifndef KIVAPI_CHARACTER_H
#define KIVAPI_CHARACTER_H

#include "kivApi/containers.h"
#include "kivApi/export.h"

class KivPhrase;
class KivAudio;
class KivHelp;

// One dialog partner: the phrase, audio and help tables its dialog file defines, and the
// state of the conversation with it (the current phrase key, a history of keys for stepping
// back and forth, the current initiator, a lock and flags for the host).
//
// Phrase keys are lowercase labels "name-code"; the key "end" closes a conversation branch.
// The character owns its tables and the copies in its history; the tables own their pointer
// items but never the records, which outlive the character. Texts longer than a fixed buffer
// are cut to fit. Used from the host's thread only.
class KIVAPI_EXPORT KivCharacter {
 public:
  static constexpr int nameSize = 64;      // name and phrase key, with the terminator
  static constexpr int pathSize = 256;     // bitmap and statistics file, with the terminator
  static constexpr int historySize = 100;  // slots of the phrase-key history
  static constexpr const char* endKey = "end";

  // Empty tables and history; reseeds the process-wide rand() with the current time, which
  // determineCharacterErrorResponse draws from.
  KivCharacter();
  ~KivCharacter();
  // Copies are deep: new tables pointing to the same records, and copies of the history
  // texts. Nothing is shared with the source.
  KivCharacter(const KivCharacter& other);
  KivCharacter& operator=(const KivCharacter& other);

  // Names and files.
  void setName(const char* name);
  const char* getName() const;
  void setBitmap(const char* bitmap);
  const char* getBitmap() const;
  void setStatFile(const char* path);
  const char* getStatFile() const;
  // Modification time of the dialog file, in seconds since the epoch.
  void setTimeLastModified(long seconds);
  long getTimeLastModified() const;

  // The tables. Adding replaces an entry of the same label in its place; a null label or
  // record adds nothing. Lookups give null for a label the table does not hold. Key lists
  // are new arrays of Count() texts that the caller releases with free().
  KivPhraseTable* getCharacterHash();
  void addCharacterPhrase(const char* label, KivPhrase* phrase);
  int getCharacterPhraseCount() const;
  char** getCharacterPhraseKeys() const;

  // The character's initiators, the phrases that open its conversations, as above.
  KivPhraseTable* getCharacterInitiatorHash();
  void addCharacterInitiator(const char* label, KivPhrase* phrase);
  KivPhrase* getCharacterInitiator(const char* label) const;
  int getCharacterInitiatorCount() const;
  char** getCharacterInitiatorKeys() const;

  // The character's error responses, said to an answer it did not understand, as above.
  KivPhraseTable* getCharacterErrorResponseHash();
  void addCharacterErrorResponse(const char* label, KivPhrase* phrase);
  KivPhrase* getCharacterErrorResponse(const char* label) const;
  int getCharacterErrorResponseCount() const;
  char** getCharacterErrorResponseKeys() const;

  // The answers the player may give, as above.
  KivPhraseTable* getPlayerHash();
  void addPlayerPhrase(const char* label, KivPhrase* phrase);
  int getPlayerPhraseCount() const;

  // The player's initiators, as above.
  KivPhraseTable* getPlayerInitiatorHash();
  void addPlayerInitiator(const char* label, KivPhrase* phrase);
  KivPhrase* getPlayerInitiator(const char* label) const;
  int getPlayerInitiatorCount() const;
  char** getPlayerInitiatorKeys() const;

  // Synonyms: other wordings of a player phrase, under their own keys, as above.
  KivPhraseTable* getSynonymHash();
  void addSynonym(const char* label, KivPhrase* phrase);
  KivPhrase* getSynonym(const char* label) const;
  int getSynonymCount() const;

  // The audio clips, by audio label, as above.
  KivAudioTable* getAudioHash();
  void addAudio(const char* label, KivAudio* audio);
  KivAudio* getAudio(const char* label) const;
  int getAudioCount() const;
  char** getAudioKeys() const;

  // The help entries, by help label, as above.
  KivHelpTable* getHelpHash();
  void addHelp(const char* label, KivHelp* help);
  KivHelp* getHelp(const char* label) const;
  int getHelpCount() const;
  char** getHelpKeys() const;

  // What the character says: its phrases, then its initiators, then its error responses.
  KivPhrase* getCharacterPhrase(const char* label) const;
  // What the player may say: player phrases, then player initiators.
  KivPhrase* getPlayerPhrase(const char* label) const;
  // The records of the character phrase table in insertion order; out has room for
  // getCharacterPhraseCount() entries.
  void getCharacterPhrases(KivPhrase** out) const;
  // Files the phrase under its own label in the table its speaker and type choose.
  void addPhrase(KivPhrase* phrase);

  // The current phrase key. While the lock is on, setPhraseKey changes nothing. The key
  // "end" (any letter case) completes the current initiator and starts the recognizer
  // thread before it is stored.
  void setPhraseKey(const char* key);
  const char* getPhraseKey() const;
  bool togglePhraseKeyLock();  // returns the new state
  bool getPhraseKeyLock() const;

  // The phrase-key history: copies of keys, oldest first, with a cursor on the current one.
  //
  // pushPhraseKeyHistory drops every entry after the cursor and appends the key, except
  // that the key of an error response only sets the error-phrase flag, and a key equal to
  // the last entry just moves the cursor there. With truncate the entries after the cursor
  // go first, so the key is compared with the current entry. When all slots are in use the
  // oldest entry is dropped to make room. A null key changes nothing.
  void pushPhraseKeyHistory(const char* key, bool truncate);
  // One step back (none from the first entry; none right after an error response, which
  // clears the flag) and the entry reached; null for an empty history.
  const char* getLastPhraseKeyHistory();
  // One step forward and the entry reached; null without moving when none follows. Clears
  // the error-phrase flag.
  const char* getNextPhraseKeyHistory();
  // Drops the entries from slot `from` (-1: the cursor's slot) to the end. The cursor stays
  // on a kept entry; from 0 empties the history.
  void clearPhraseKeyHistory(int from);
  // Read-only views of the history: entries in use, the cursor, and entry i (null outside
  // 0..getPhraseKeyHistoryCount() - 1).
  int getPhraseKeyHistoryCount() const;
  int getPhraseKeyHistoryCursor() const;
  const char* getPhraseKeyHistoryEntry(int i) const;

  // Initiators and error responses. Each returns the chosen phrase's label (valid until the
  // table changes), or null when the table is empty. determineCharacterInitiator without
  // advance gives null while the current initiator lies outside the table.
  const char* determineCharacterInitiator(bool advance);
  const char* determinePlayerInitiator(bool advance);
  const char* determineCharacterErrorResponse() const;
  void setCurrentInitiator(int index);
  int getCurrentInitiator() const;
  int nextInitiator();  // increments the current initiator, no wrap; returns the new value

  // Flags for the host and the conversation engine.
  void setConfidenceLevel(float confidence);
  float getConfidenceLevel() const;
  void setUpdateVoiceBox(bool update);
  bool getUpdateVoiceBox() const;
  void setFilter(bool on);
  bool isFilterOn() const;
  void setIsErrorPhrase(bool isError);
  bool getIsErrorPhrase() const;
  // A phrase the host may keep here; the library does not use it.
  void setLastValidPlayerPhrase(KivPhrase* phrase);
  KivPhrase* getLastValidPlayerPhrase() const;

 private:
  void copyFrom(const KivCharacter& other);
  void copyHistoryFrom(const KivCharacter& other);
  void releaseHistory();
  void dropOldestHistoryEntry();
  bool isErrorResponseKey(const char* key) const;

  char name[nameSize] = {};
  char bitmap[pathSize] = {};
  char statFile[pathSize] = {};
  KivPhraseTable characterPhrases;
  KivPhraseTable playerPhrases;
  KivPhraseTable characterInitiators;
  KivPhraseTable playerInitiators;
  KivPhraseTable errorResponses;
  KivPhraseTable synonyms;
  KivAudioTable audioClips;
  KivHelpTable helpEntries;
  KivPhrase* lastValidPlayerPhrase = nullptr;
  long timeLastModified = 0;
  char phraseKey[nameSize] = {};
  char* phraseKeyHistory[historySize] = {};
  int historyCursor = 0;
  int historyCount = 0;
  bool phraseKeyLock = false;
  int currentInitiator = 0;
  float resultConfidence = 0.0F;
  bool updateVoiceBox = false;
  bool filterOn = true;
  bool isErrorPhrase = false;
};

#endif
