/*
 * Makes the inputs and measures the outputs of the audio input tests. writeTone and ScopedEnv
 * prepare a source, readSamples drains a started handle, and rms and soundStretches judge what
 * came out. AudioInTest brackets each test by clearing the environment variables and the script
 * and closing a handle left open, since that state belongs to the process and would leak into the
 * next test.
 */
#include "audio_test_support.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace kiv::audioin::test {

void writeTone(const std::string& path, int format, int rate, int channels, double seconds, double amplitude,
               double otherChannels, double frequency) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Rounds to whole frames: 0.75 s at 22050 Hz is 16537.5, which becomes 16538.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> data(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f) {
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(f) / rate);
    for (int c = 0; c < channels; ++c) {
      // Samples are interleaved, so frame f, channel c sits at f * channels + c. Floats run from
      // -1 to 1, which makes an amplitude of 0.5 half of full scale.
      data[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<float>(c == 0 ? v : v * otherChannels);
    }
  }
  sf_writef_float(file, data.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied before the change, because setenv may invalidate the pointer from
  // getenv. had_ tells a variable that was unset from one set to an empty string.
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

// A null text gives an empty string, and code units of 256 and above become '?'.
std::string statusText(LhsAudioInStatus status) {
  const std::uint16_t* text = lhs_audioinErrorGetString(status);
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 256 ? static_cast<char>(*text) : '?');
  return out;
}

std::vector<std::int16_t> readSamples(LhsAudioInHandle handle, std::size_t total, std::uint32_t chunk,
                                      LhsAudioInStatus* failure, std::int32_t* audioStatus) {
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> buffer(chunk);
  while (out.size() < total) {
    // Trims the last request so the result never passes `total`: 1000 in chunks of 300 asks for
    // 300, 300, 300 and 100 if each call is filled.
    std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(chunk, total - out.size()));
    std::int32_t status = LHS_AUDIO_SAMPLES;
    const LhsAudioInStatus result = lhs_audioinGetSamples(handle, &count, buffer.data(), &status);
    if (result != LHS_AUDIOIN_OK) {
      if (failure != nullptr) *failure = result;
      break;
    }
    // Appended before the audio status is looked at, so samples that arrive together with an
    // overrun are kept.
    out.insert(out.end(), buffer.begin(), buffer.begin() + count);
    if (status != LHS_AUDIO_SAMPLES) {
      if (audioStatus != nullptr) *audioStatus = status;
      break;
    }
  }
  return out;
}

double rms(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
  if (end <= begin) return 0.0;
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// `end` moves only on nonzero samples, so trailing zeros are left out. With quiet = 2, the samples
// 0 5 0 6 0 0 7 give [1, 4) and [6, 7): the single zero is bridged, the pair splits.
std::vector<Stretch> soundStretches(const std::vector<std::int16_t>& samples, std::size_t quiet) {
  std::vector<Stretch> stretches;
  std::size_t zeros = 0;
  bool inSound = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) {
      if (!inSound) stretches.push_back({i, i + 1});
      inSound = true;
      zeros = 0;
      stretches.back().end = i + 1;
    } else if (inSound && ++zeros >= quiet) {
      inSound = false;
    }
  }
  return stretches;
}

void AudioInTest::SetUp() {
  ::unsetenv("KIV_AUDIO_IN");
  ::unsetenv("KIV_AUDIO_SPEED");
  kivAudioInScriptReset();
}

void AudioInTest::TearDown() {
  kivAudioInScriptReset();
  // Runs even when a test stopped at a failed ASSERT or was skipped; a test that closed its own
  // input has already had handle_ set to zero.
  if (handle_ != 0) lhs_audioinClose(&handle_);
  ::unsetenv("KIV_AUDIO_IN");
  ::unsetenv("KIV_AUDIO_SPEED");
}

// A failed ASSERT here returns from this helper only; the calling test goes on unless it checks
// for the failure.
void AudioInTest::openAndStart(std::int32_t rate) {
  ASSERT_EQ(lhs_audioinOpen(-1, rate, &handle_), LHS_AUDIOIN_OK) << statusText(LHS_AUDIOIN_E_FILE);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
}

}  // namespace kiv::audioin::test
