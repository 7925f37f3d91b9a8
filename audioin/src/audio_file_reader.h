#ifndef KIV_AUDIOIN_AUDIO_FILE_READER_H
#define KIV_AUDIOIN_AUDIO_FILE_READER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lhs/lhs_audioin.h"
#include "resampler.h"

typedef struct sf_private_tag SNDFILE;

namespace kiv::audioin {

// An audio file of any format libsndfile reads, decoded piece by piece into 16-bit mono
// samples at a chosen rate: channels are averaged, the rate converted.
class AudioFileReader {
 public:
  AudioFileReader() = default;
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  ~AudioFileReader();

  // LHS_AUDIOIN_E_FILE, with the file and the reason recorded, when it cannot be read.
  LhsAudioInStatus open(const std::string& path, std::uint32_t rate);

  // Fills up to `count` samples; fewer only once the file is at its end.
  std::uint32_t read(std::int16_t* samples, std::uint32_t count);

  bool finished() const { return finished_; }
  const std::string& path() const { return path_; }
  // Why open failed.
  const std::string& error() const { return error_; }

 private:
  // Decodes the next piece of the file into converted_.
  void refill();
  LhsAudioInStatus failure(std::string reason);

  std::string path_;
  std::string error_;
  SNDFILE* file_ = nullptr;
  int channels_ = 1;
  std::unique_ptr<Resampler> resampler_;  // null when the file is at the wanted rate
  std::vector<float> frames_;
  std::vector<float> mono_;
  std::vector<float> converted_;
  std::size_t convertedPosition_ = 0;
  bool inputEnded_ = false;
  bool finished_ = false;
};

}  // namespace kiv::audioin

#endif
