#ifndef KIV_AUDIOIN_SPOOL_SOURCE_H
#define KIV_AUDIOIN_SPOOL_SOURCE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "audio_file_reader.h"
#include "paced_source.h"

namespace kiv::audioin {

// A directory into which others drop audio files: each file is played in name order once at
// least a second of silence has gone before it, and removed when its last sample is out.
// Names that begin with "." or end in ".tmp" are files still being written, and never
// touched; a writer renames its file into place when it is complete. A file that is not
// audio is left where it is and skipped (one line on standard error says so) until it is
// replaced; the spool goes on with the next.
class SpoolSource : public PacedSource {
 public:
  SpoolSource(std::uint32_t rate, double speed) : PacedSource(rate, speed) {}

  // LHS_AUDIOIN_E_SOURCE when the directory is missing or not writable.
  LhsAudioInStatus open(const std::string& directory);

  // Whether a name is one of a file still being written.
  static bool isTemporaryName(const std::string& name);

 protected:
  LhsAudioInStatus produce(std::int16_t* samples, std::uint32_t count) override;

 private:
  // The complete file that comes first in name order, if any; a failure when the
  // directory can no longer be read.
  LhsAudioInStatus nextFile(std::optional<std::string>& path);
  LhsAudioInStatus finishCurrent();
  void skip(const std::string& path, const std::string& reason);

  std::string directory_;
  std::unique_ptr<AudioFileReader> current_;
  std::uint64_t silence_ = 0;  // samples of silence since the last file (or the start)
  // Files that could not be read, by name, with what they were then (size and time): a file
  // put in their place is tried again.
  std::map<std::string, std::string> skipped_;
};

}  // namespace kiv::audioin

#endif
