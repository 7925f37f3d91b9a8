#ifndef KIVAPI_LEARNER_H
#define KIVAPI_LEARNER_H

#include <cstdint>

#include "kivApi/containers.h"
#include "kivApi/export.h"

class KivCharacter;

// One learner: the profile's own name (its key and the name of its directory under
// ".\Vorlant\data\profiles\"), the name the learner bears inside the game with its
// translation and phonetic spelling, and the learner's sex. The profile owns its texts;
// getters return the stored text, or null when it was never set.
class KIVAPI_EXPORT KivProfile {
 public:
  enum KivProfileSex { Male = 0, Female = 1 };

  KivProfile();
  ~KivProfile();
  // Copies are deep: every text is a copy of its own, and so is the module table.
  KivProfile(const KivProfile& other);
  KivProfile& operator=(const KivProfile& other);

  // The texts are copied; null clears one. The sex chooses the dialog variants
  // ("male" or "female") that KivLoadDialog loads for this learner.
  void setName(const char* text);
  const char* getName() const;
  void setGameName(const char* text);
  const char* getGameName() const;
  void setTranslatedName(const char* text);
  const char* getTranslatedName() const;
  void setPhoneticName(const char* text);
  const char* getPhoneticName() const;
  void setSex(KivProfileSex sex);
  KivProfileSex getSex() const;

  // Modules the host may keep with a profile; the library itself never fills it.
  KivModuleTable* getModules();

 private:
  void copyFrom(const KivProfile& other);
  void releaseTexts();

  char* name = nullptr;
  char* gameName = nullptr;
  char* translatedName = nullptr;
  char* phoneticName = nullptr;
  KivProfileSex sex = Female;
  KivModuleTable modules;
};

// Profiles. A profile name is one path component of at most 63 characters, without "/",
// "\", ":", ".." or control characters; every operation below refuses any other name.

// Loads the "profile.dat" of every profile directory that is not loaded yet. A profile is
// keyed by its Name line; the first directory to carry a name wins.
KIVAPI_EXPORT void KivLoadProfiles();
// Creates a new profile directory with its "profile.dat". False for an unusable name, for a
// profile that exists already (it is never overwritten), and when the directory or the file
// cannot be written (nothing is then left behind). Loaded profiles are not changed: call
// KivLoadProfiles to load the new one.
KIVAPI_EXPORT bool KivSaveProfiles(const char* name, const char* sex, const char* gameName,
                                   const char* gameNameTranslation, const char* gameNamePhonetic);
// Deletes a profile's directory with everything in it; symbolic links are removed, never
// followed. The loaded profile stays loaded. False only for an unusable name.
KIVAPI_EXPORT bool KivDeleteProfile(const char* name);
// The loaded profile named by the current profile name, or null.
KIVAPI_EXPORT KivProfile* KivGetCurrentProfile();
// Sets the current profile name (63 characters at most; null changes nothing). The profile
// need not be loaded yet.
KIVAPI_EXPORT void KivSetCurrentProfile(const char* name);
KIVAPI_EXPORT int KivGetProfileCount();

// True when the game's registry value valueName holds exactly text (case-sensitive). The
// registry is the file named by the environment variable KIV_REGISTRY_FILE; false when it,
// the value or either argument is missing.
KIVAPI_EXPORT bool KivCompareRegistryKey(const char16_t* valueName, const char* text);

// Phrase statistics: one record of a statistics file as the host may load it.
struct KivStatsData {
  char dialog[256];       // the phrase text
  std::int32_t lowScore;  // in hundredths; 10000 means no score yet
  std::int32_t highScore;
  std::int32_t totalScore;  // average score times attempts
  std::int32_t reserved[5];
  std::int32_t attempts;
};

// "low / high / average / attempts" (in units) of the index-th expected answer at the
// current character's current phrase key; null when there is none or it was never tried.
KIVAPI_EXPORT const char* KivGetPlayerPhraseStatistics(int index);
// Reads a phrase statistics file: the character's player phrases (when a character is
// given) take over its scores, data (when given) receives its records, and the result is a
// one-line summary "name low high average percent%". Null for a word statistics file.
// data must hold dataSlots records; the form without dataSlots takes the file's own
// "Dialog Count" as the number of slots (none without that line), but fills no more slots
// than the file holds records and, with a character, than the character has player
// phrases: with that form the host's array must have room for that many. Prefer the form
// with dataSlots, which never writes past them. Null also when memory runs out.
KIVAPI_EXPORT const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character,
                                                       KivStatsData* data);
KIVAPI_EXPORT const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character,
                                                       KivStatsData* data, int dataSlots);
// Rewrites the current character's statistics file from its player phrases' scores. Each
// record reads back as written (a text longer than a 255-character line allows is cut). A
// file that is there but cannot be read is left as it is, with a warning on standard error.
KIVAPI_EXPORT void KivSavePhraseStatistics();

// A loaded copy of one statistics file, record by record. The texts returned stay valid
// until the next call of these functions. The count is the file's "Dialog Count", held to
// the records the file holds; loading fails when it is below 1.
KIVAPI_EXPORT bool KivLoadStatisticsData(const char* path);
KIVAPI_EXPORT void KivFreeStatisticsData();
KIVAPI_EXPORT int KivStatisticsDialogCount();
KIVAPI_EXPORT const char* KivStatisticsDialog(int index);
KIVAPI_EXPORT const char* KivStatistics(int index);

// Word statistics: the scores of every word of the word list in "word.stat" of the current
// profile and mission. Saving keeps the records of words the list does not hold (a session
// without some character keeps its words' scores), and leaves a file that is there but
// cannot be read as it is, with a warning on standard error.
KIVAPI_EXPORT void KivSaveWordStatistics();
KIVAPI_EXPORT void KivLoadWordStatistics();

#endif
