// The file source, through the calls.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio_test_support.h"

namespace kiv::audioin::test {
namespace {

using FileSource = AudioInTest;

TEST_F(FileSource, PlaysTheFileOnceConvertedThenSilence) {
  // Half a second of stereo at 22050 Hz comes out as 8000 mono samples at 16000 Hz.
  writeTone("hola.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 0.5, 0.5);
  ::setenv("KIV_AUDIO_IN", "file:hola.wav", 1);
  ::setenv("KIV_AUDIO_SPEED", "50", 1);
  openAndStart(16000);
  const std::vector<std::int16_t> samples = readSamples(handle_, 24000, 1600);
  ASSERT_EQ(samples.size(), 24000u);
  const std::vector<Stretch> sound = soundStretches(samples);
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_EQ(sound[0].begin, 0u);
  EXPECT_NEAR(static_cast<double>(sound[0].end), 8000.0, 16.0);
  EXPECT_NEAR(rms(samples, 400, 7600), 0.5 * 32768 / std::sqrt(2.0), 300.0);
}

TEST_F(FileSource, EachOpeningPlaysTheFileFromItsStart) {
  writeTone("hola.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 1, 0.2, 0.3);
  ::setenv("KIV_AUDIO_IN", "file:hola.flac", 1);
  ::setenv("KIV_AUDIO_SPEED", "50", 1);
  openAndStart(16000);
  const std::vector<std::int16_t> first = readSamples(handle_, 6400, 800);
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
  openAndStart(16000);
  EXPECT_EQ(readSamples(handle_, 6400, 800), first);
}

TEST_F(FileSource, NeverDeliversAudioBeforeItsTime) {
  // Real time, and KIV_AUDIO_SPEED times faster: a reader that asks for a whole second at
  // every call still gets the audio no faster than that.
  writeTone("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 2.0, 0.5);
  const struct {
    const char* speed;
    double factor;
    std::size_t samples;
  } cases[] = {{nullptr, 1.0, 4800}, {"4", 4.0, 16000}, {"2.5", 2.5, 12000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed != nullptr ? c.speed : "real time");
    const ScopedEnv in("KIV_AUDIO_IN", "file:long.wav");
    const ScopedEnv speed("KIV_AUDIO_SPEED", c.speed);
    const auto begin = std::chrono::steady_clock::now();  // before the input's clock starts
    openAndStart(16000);
    std::size_t total = 0;
    std::vector<std::int16_t> buffer(16000);
    while (total < c.samples) {
      std::uint32_t count = 16000;
      std::int32_t status = -1;
      ASSERT_EQ(lhs_audioinGetSamples(handle_, &count, buffer.data(), &status), LHS_AUDIOIN_OK);
      EXPECT_EQ(status, LHS_AUDIO_SAMPLES);
      total += count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(seconds, static_cast<double>(total) / (16000.0 * c.factor) - 0.001);
    ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
  }
}

}  // namespace
}  // namespace kiv::audioin::test
