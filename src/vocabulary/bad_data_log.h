#ifndef KIV_VOCABULARY_BAD_DATA_LOG_H
#define KIV_VOCABULARY_BAD_DATA_LOG_H

#include <cstdio>

// "badData.log" in the working directory collects, across runs, a report for every word of
// the word list whose data is incomplete. A report is two lines:
//   character: NAME
//     MESSAGE"WORD"
// The log is opened for appending on first use and closed when the object goes; when it
// cannot be opened the reports are dropped.

namespace kiv::vocabulary {

inline constexpr const char* kBadDataLogPath = "badData.log";

inline constexpr const char* kNoPhonetic = "No phonetic for ";
inline constexpr const char* kNoAudio = "No audio for ";
inline constexpr const char* kNoAudioFile = "No audio file ";
inline constexpr const char* kNoHelp = "No help for ";
inline constexpr const char* kNoPartOfSpeech = "No part of speech for ";
inline constexpr const char* kNoTranslation = "No translation for ";

class BadDataLog {
 public:
  BadDataLog() = default;
  ~BadDataLog();
  BadDataLog(const BadDataLog&) = delete;
  BadDataLog& operator=(const BadDataLog&) = delete;

  // Opens (creating) the log, once; later calls do nothing.
  void open();
  // Appends one report; subject is the word, or the file path for kNoAudioFile.
  void report(const char* characterName, const char* message, const char* subject);

 private:
  std::FILE* file = nullptr;
  bool opened = false;
};

}  // namespace kiv::vocabulary

#endif
