/*
 * Checks AudioFileReader against files written on the spot with libsndfile: tones in several
 * formats, rates and channel counts, a file already at the target rate, and paths that must fail
 * to open. Each case closes its file before a fresh reader opens it at 16000 Hz, and the readable
 * ones are drained through readAll. Lossy or converted audio is judged by length and level, an
 * unconverted file by exact equality.
 */
#include "audio_file_reader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "support/test_support.h"

namespace kiv::audioin {
namespace {

// Appends only the `got` samples of each read, so leftovers from an earlier, fuller read never
// enter the result. `chunk` must be above zero for the loop to advance.
std::vector<std::int16_t> readAll(AudioFileReader& reader, std::uint32_t chunk) {
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> buffer(chunk);
  while (!reader.finished()) {
    const std::uint32_t got = reader.read(buffer.data(), chunk);
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    if (got < chunk) {
      EXPECT_TRUE(reader.finished()) << "a short read before the end";
    }
  }
  return out;
}

struct FormatCase {
  const char* file;
  int format;
  int rate;
  int channels;
  double otherChannels;  // the second channel is this times the first
  double expectedRms;    // of the mono result, in sample units
};

TEST(AudioFileReader, DeliversMono16BitSamplesAtTheOpenedRateWhateverTheFile) {
  constexpr double kSeconds = 0.75;
  constexpr double kAmplitude = 0.5;
  // A sine's RMS is its peak over the square root of 2: 16384 / 1.4142 is about 11585. The FLAC
  // case has a silent second channel, so averaging halves that to about 5793.
  const double toneRms = kAmplitude * 32768.0 / std::sqrt(2.0);
  const FormatCase cases[] = {
      {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 1.0, toneRms},
      {"tone22.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 1.0, toneRms},
      {"tone44.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 0.0, toneRms / 2},  // channels averaged
      {"tone48.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1, 1.0, toneRms},
      {"tone8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 8000, 3, 1.0, toneRms},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    test::writeTone(c.file, c.format, c.rate, c.channels, kSeconds, kAmplitude, c.otherChannels);
    AudioFileReader reader;
    ASSERT_EQ(reader.open(c.file, 16000), LHS_AUDIOIN_OK);
    const std::vector<std::int16_t> samples = readAll(reader, 1000);
    // 0.75 s at 16000 Hz is 12000 samples; the slack of 16 allows for rounding and conversion.
    EXPECT_NEAR(static_cast<double>(samples.size()), kSeconds * 16000, 16.0);
    // Away from the edges, where the converter's filter rings, the tone keeps its level.
    EXPECT_NEAR(test::rms(samples, 800, samples.size() - 800), c.expectedRms, c.expectedRms * 0.03);
  }
}

TEST(AudioFileReader, FileAtTheOpenedRateComesOutSampleForSample) {
  std::vector<std::int16_t> written;
  // 7919 is odd, so the 5000 values are distinct modulo 65536 and a lost, repeated or swapped
  // sample shows. They start -32768, -24849.
  for (int i = 0; i < 5000; ++i) written.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
  SF_INFO info{};
  info.samplerate = 16000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open("exact.wav", SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_write_short(file, written.data(), static_cast<sf_count_t>(written.size()));
  sf_close(file);

  AudioFileReader reader;
  ASSERT_EQ(reader.open("exact.wav", 16000), LHS_AUDIOIN_OK);
  // 777 does not divide 5000: six full reads give 4662 samples and a short last one gives 338.
  EXPECT_EQ(readAll(reader, 777), written);
}

TEST(AudioFileReader, FileThatCannotBeReadFailsNamingItAndTheReason) {
  kiv::test::writeFile("notes.wav", "these are not samples\n");
  const struct {
    const char* path;
    // For the directory "." only its quoted name is demanded, not a particular wording.
    const char* reason;
  } cases[] = {{"missing.wav", "No such file"}, {"notes.wav", "Format not recognised"}, {".", "'.'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    AudioFileReader reader;
    ASSERT_EQ(reader.open(c.path, 16000), LHS_AUDIOIN_E_FILE);
    const std::string text = test::statusText(LHS_AUDIOIN_E_FILE);
    EXPECT_NE(text.find(std::string("'") + c.path + "'"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    std::int16_t sample = 0;
    EXPECT_EQ(reader.read(&sample, 1), 0u);
  }
}

}  // namespace
}  // namespace kiv::audioin
