#ifndef KIV_AUDIOIN_FILE_SOURCE_H
#define KIV_AUDIOIN_FILE_SOURCE_H

#include <cstdint>
#include <string>

#include "audio_file_reader.h"
#include "paced_source.h"

namespace kiv::audioin {

// One audio file, played once from the first start, then silence.
class FileSource : public PacedSource {
 public:
  FileSource(std::uint32_t rate, double speed) : PacedSource(rate, speed) {}

  // LHS_AUDIOIN_E_FILE when the file cannot be read.
  LhsAudioInStatus open(const std::string& path) { return reader_.open(path, rate()); }

 protected:
  LhsAudioInStatus produce(std::int16_t* samples, std::uint32_t count) override;

 private:
  AudioFileReader reader_;
};

}  // namespace kiv::audioin

#endif
