#ifndef KIV_VOCABULARY_BAD_DATA_LOG_H
#define KIV_VOCABULARY_BAD_DATA_LOG_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "vocabulary/audio_files.h"

// "badData.log" in the working directory collects, across runs, a report for every word of
// the word list whose data is incomplete. A report is two lines:
//   character: NAME
//     MESSAGE"WORD"
// The log is opened for appending (and so created) on first use; the reports of a build are
// held and written in their order when the build ends, once its clip files have been
// checked. When the log cannot be opened the reports are dropped.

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
  ~BadDataLog();  // writes what is held, but the reports still waiting for a check
  BadDataLog(const BadDataLog&) = delete;
  BadDataLog& operator=(const BadDataLog&) = delete;

  // Opens (creating) the log, once; later calls do nothing.
  void open();
  // Whether reports are kept: the log is open.
  bool keepsReports() const { return file != nullptr; }
  // Holds one report; subject is the word.
  void report(const char* characterName, const char* message, const char* subject);
  // Holds the kNoAudioFile report of the clip file at path, which stands if that file's
  // check finds it does not open. The texts must stay until the log is written.
  void reportUnlessOpens(const char* characterName, const char* path, int check);
  // Writes the reports held, each waiting one as its check decides, and closes the log.
  void write(const AudioFileCheck& files);

 private:
  struct Waiting {
    std::size_t at;  // where in text the report goes
    const char* characterName;
    const char* path;
    int check;
  };

  std::FILE* file = nullptr;
  bool opened = false;
  std::string text;  // the reports held, but those waiting
  std::vector<Waiting> waiting;
};

}  // namespace kiv::vocabulary

#endif
