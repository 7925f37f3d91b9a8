// The spool source, through the calls.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "support/test_support.h"

namespace kiv::audioin::test {
namespace {

using kiv::test::exists;
using Spool = AudioInTest;

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

TEST_F(Spool, PlaysCompleteFilesInNameOrderWithSilenceBetweenAndRemovesThem) {
  std::filesystem::remove_all("spool");
  std::filesystem::create_directory("spool");
  // Loudness tells the files apart: b, then c, then the later a (order of names, not of
  // writing); files still being written are left alone.
  writeTone("spool/c.wav", kWav, 22050, 1, 0.3, 0.6);
  writeTone("spool/b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.3, 0.2);
  // This file and the next are louder than the three that should play; if either were played, the
  // number of stretches or the levels would be wrong.
  writeTone("spool/.d.wav", kWav, 16000, 1, 0.3, 0.9);
  writeTone("spool/e.wav.tmp", kWav, 16000, 1, 0.3, 0.9);
  ::setenv("KIV_AUDIO_IN", "spool:spool", 1);
  ::setenv("KIV_AUDIO_SPEED", "100", 1);
  openAndStart(16000);

  // Four seconds hold 1 s of silence, b for 0.3 s, 1 s of silence and c for 0.3 s. That makes 2.6
  // s, which leaves time for c to be finished and removed.
  std::vector<std::int16_t> samples = readSamples(handle_, 16000 * 4, 1600);
  EXPECT_FALSE(exists("spool/b.ogg"));
  EXPECT_FALSE(exists("spool/c.wav"));
  // Written only once b and c are gone: its name sorts first, yet it plays third.
  writeTone("spool/a.wav", kWav, 16000, 1, 0.3, 0.4);
  const std::vector<std::int16_t> more = readSamples(handle_, 16000 * 2, 1600);
  samples.insert(samples.end(), more.begin(), more.end());

  const std::vector<Stretch> sound = soundStretches(samples);
  ASSERT_EQ(sound.size(), 3u);
  // The RMS of a sine is its peak over the square root of 2: about 4634, 13902 and 9268 for b, c
  // and a.
  const double tone = 32768 / std::sqrt(2.0);
  const double levels[] = {0.2 * tone, 0.6 * tone, 0.4 * tone};
  std::size_t silenceFrom = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // silenceFrom starts at 0, so the first file too has to wait a second, counted from the
    // opening.
    EXPECT_GE(sound[i].begin - silenceFrom, 16000u) << "less than a second of silence before the file";
    EXPECT_NEAR(static_cast<double>(sound[i].end - sound[i].begin), 4800.0, 20.0);
    // Leaving out 300 samples at each end keeps the edges of the tone out of the level.
    EXPECT_NEAR(rms(samples, sound[i].begin + 300, sound[i].end - 300), levels[i], levels[i] * 0.05);
    silenceFrom = sound[i].end;
  }
  EXPECT_FALSE(exists("spool/a.wav"));
  EXPECT_TRUE(exists("spool/.d.wav"));
  EXPECT_TRUE(exists("spool/e.wav.tmp"));
}

TEST_F(Spool, FileCutOffByClosingStaysAndPlaysWholeAtTheNextOpening) {
  std::filesystem::remove_all("cut");
  std::filesystem::create_directory("cut");
  writeTone("cut/long.wav", kWav, 16000, 1, 2.0, 0.5);
  ::setenv("KIV_AUDIO_IN", "spool:cut", 1);
  ::setenv("KIV_AUDIO_SPEED", "100", 1);
  openAndStart(16000);
  // The second of silence before it, and half a second of it.
  EXPECT_EQ(soundStretches(readSamples(handle_, 24000, 1600)).size(), 1u);
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
  // A file is removed only after it has been played to its end, so an interrupted one is still
  // there for the next opening.
  EXPECT_TRUE(exists("cut/long.wav"));

  openAndStart(16000);
  const std::vector<std::int16_t> samples = readSamples(handle_, 16000 * 4, 1600);
  const std::vector<Stretch> sound = soundStretches(samples);
  ASSERT_EQ(sound.size(), 1u);
  // 32000 samples are the whole 2 s; carrying on from the cut would give only 24000.
  EXPECT_NEAR(static_cast<double>(sound[0].end - sound[0].begin), 32000.0, 20.0);
  EXPECT_FALSE(exists("cut/long.wav"));
}

TEST_F(Spool, AFileThatIsNotAudioIsSkippedWithALineAndLeftInPlace) {
  std::filesystem::remove_all("failing");
  std::filesystem::create_directory("failing");
  kiv::test::writeFile("failing/a-bad.wav", "not audio at all");
  writeTone("failing/b-good.wav", kWav, 16000, 1, 0.2, 0.5);
  ::setenv("KIV_AUDIO_IN", "spool:failing", 1);
  ::setenv("KIV_AUDIO_SPEED", "100", 1);
  openAndStart(16000);
  LhsAudioInStatus failure = LHS_AUDIOIN_OK;
  // Capturing starts after the opening, so the line checked below was written while reading.
  testing::internal::CaptureStderr();
  std::vector<std::int16_t> samples = readSamples(handle_, 16000 * 2, 1600, &failure);
  // Listed again a second later, it is passed over without another line.
  const std::vector<std::int16_t> more = readSamples(handle_, 16000 * 2, 1600, &failure);
  const std::string line = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, LHS_AUDIOIN_OK);
  EXPECT_EQ(samples.size(), 32000u);
  EXPECT_EQ(soundStretches(samples).size(), 1u) << "the next file plays";
  EXPECT_EQ(soundStretches(more).size(), 0u);
  EXPECT_NE(line.find("kivAudioIn: skipped in the spool: "), std::string::npos) << line;
  EXPECT_NE(line.find("a-bad.wav"), std::string::npos) << line;
  // Searching from position 1 passes over the first message, which starts at 0; a second one would
  // be found.
  EXPECT_EQ(line.find("kivAudioIn", 1), std::string::npos) << line;
  EXPECT_TRUE(exists("failing/a-bad.wav"));
  EXPECT_FALSE(exists("failing/b-good.wav"));
  // Put right under the same name, it plays.
  std::filesystem::remove("failing/a-bad.wav");
  // The name alone does not keep a file passed over: its replacement is a new file and gets its
  // turn.
  writeTone("failing/a-bad.wav", kWav, 16000, 1, 0.2, 0.5);
  samples = readSamples(handle_, 16000 * 2, 1600, &failure);
  EXPECT_EQ(soundStretches(samples).size(), 1u);
  EXPECT_FALSE(exists("failing/a-bad.wav"));
}

TEST_F(Spool, DirectoryThatIsMissingOrNotWritableCannotBeOpened) {
  kiv::test::writeFile("plain-file", "x");
  std::filesystem::remove_all("locked");
  // The mode 0555 set next lets the directory be listed but nothing in it be removed, and the
  // spool has to remove what it has played.
  std::filesystem::create_directory("locked");
  ::chmod("locked", 0555);
  const bool root = ::geteuid() == 0;  // root writes anywhere
  // A plain file where a directory should be gives the same reason as a missing one.
  const struct {
    const char* setting;
    const char* reason;
  } cases[] = {{"spool:nowhere", "'nowhere' does not exist"},
               {"spool:plain-file", "'plain-file' does not exist"},
               {"spool:locked", "'locked' is not writable"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    if (root && std::string(c.setting) == "spool:locked") continue;
    const ScopedEnv in("KIV_AUDIO_IN", c.setting);
    // Starts at a value other than 0 to show that a failed open sets the handle to 0.
    LhsAudioInHandle handle = 77;
    ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle), LHS_AUDIOIN_E_SOURCE);
    EXPECT_EQ(handle, 0u);
    const std::string text = statusText(LHS_AUDIOIN_E_SOURCE);
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  ::chmod("locked", 0755);
}

}  // namespace
}  // namespace kiv::audioin::test
