#ifndef KIV_TEST_AUDIOIN_AUDIO_TEST_SUPPORT_H
#define KIV_TEST_AUDIOIN_AUDIO_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lhs/kiv_audioin_script.h"
#include "lhs/lhs_audioin.h"

namespace kiv::audioin::test {

// A sine tone in a file of the given libsndfile format (SF_FORMAT_...), `channels` channels
// at `rate`; channel 0 carries the tone, the others `otherChannels` times it.
void writeTone(const std::string& path, int format, int rate, int channels, double seconds, double amplitude,
               double otherChannels = 1.0, double frequency = 440.0);

// Sets (or, with null, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// The text of a status, in 8 bits (one byte per code unit below 256).
std::string statusText(LhsAudioInStatus status);

// Reads until `total` samples have come, `chunk` at most per call; stops early on a failing
// call or an audio status other than 0, which it stores.
std::vector<std::int16_t> readSamples(LhsAudioInHandle handle, std::size_t total, std::uint32_t chunk,
                                      LhsAudioInStatus* failure = nullptr,
                                      std::int32_t* audioStatus = nullptr);

// Root mean square of samples [begin, end).
double rms(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end);

// The stretches of sound: [start, end) of each run of samples not broken by `quiet` zeros in a row.
struct Stretch {
  std::size_t begin;
  std::size_t end;
};
std::vector<Stretch> soundStretches(const std::vector<std::int16_t>& samples, std::size_t quiet = 100);

// Each test starts with no source settings, an empty script and no open input, and closes
// what it opened.
class AudioInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens and starts the input that the settings name, at `rate`.
  void openAndStart(std::int32_t rate = 16000);

  LhsAudioInHandle handle_ = 0;
};

}  // namespace kiv::audioin::test

#endif
