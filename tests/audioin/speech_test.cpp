// The test helpers that speak Spanish into files and spools, and what the spool makes of it.
#include "support/speech.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "support/test_support.h"

namespace kiv::audioin::test {
namespace {

using kiv::test::exists;

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename());
  // A directory is listed in no fixed order; sorting lets the tests rely on positions.
  std::sort(names.begin(), names.end());
  return names;
}

double secondsOf(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // -1.0 lies below the lengths the tests ask for, 0.3 s and 1 s, so a missing or unreadable file
  // fails those comparisons.
  if (file == nullptr) return -1.0;
  sf_close(file);
  return static_cast<double>(info.frames) / info.samplerate;
}

TEST(Speech, Latin1TextBecomesUtf8) {
  // The literals are split after \xBF because a hex escape takes in every hex digit that follows:
  // unsplit, the C of the next word would become part of the escape.
  EXPECT_EQ(kiv::test::latin1ToUtf8("\xBF"
                                    "C\xF3mo est\xE1s, se\xF1or?"),
            "\xC2\xBF"
            "C\xC3\xB3mo est\xC3\xA1s, se\xC3\xB1or?");
  EXPECT_EQ(kiv::test::latin1ToUtf8("plain"), "plain");
}

TEST(Speech, SpanishTextIsSpokenIntoAWavFile) {
  ASSERT_TRUE(
      kiv::test::synthesizeSpanish("\xBF"
                                   "C\xF3mo est\xE1s? Muy bien, gracias.",
                                   "hola.wav"));
  EXPECT_GT(secondsOf("hola.wav"), 1.0);
  // The comma operator has the file spoken first and measured after that; 90 against 250 must make
  // the same words last longer.
  const double slow =
      (kiv::test::synthesizeSpanish("uno dos tres cuatro", "slow.wav", "es-419", 90), secondsOf("slow.wav"));
  const double fast =
      (kiv::test::synthesizeSpanish("uno dos tres cuatro", "fast.wav", "es-419", 250), secondsOf("fast.wav"));
  EXPECT_GT(slow, fast);
}

TEST(Speech, TextIsSpokenNeverRunNorTakenForOptions) {
  // The text opens like an option and then tries three ways of starting a shell command. None of
  // the four files may appear, and the length shows that something was spoken.
  const std::string text =
      "-w evil.wav $(touch made-by-shell) `touch made-by-backquote`; touch made-by-semicolon";
  ASSERT_TRUE(kiv::test::synthesizeSpanish(text, "said.wav"));
  EXPECT_GT(secondsOf("said.wav"), 1.0);
  for (const char* path : {"evil.wav", "made-by-shell", "made-by-backquote", "made-by-semicolon"}) {
    EXPECT_FALSE(exists(path)) << path;
  }
}

TEST(Speech, SpokenFilesArriveInTheSpoolCompleteAndInTheOrderSpoken) {
  std::filesystem::remove_all("greetings");
  std::filesystem::create_directory("greetings");
  ASSERT_TRUE(kiv::test::speakInto("greetings",
                                   "buenos d\xED"
                                   "as"));
  ASSERT_TRUE(kiv::test::speakInto("greetings", "adi\xF3s"));
  // Spoken last but listed first, because '0' sorts before the 's' of the names given to the other
  // two.
  ASSERT_TRUE(kiv::test::speakInto("greetings", "hasta luego", "es", 140, "0-first.wav"));
  // Names follow the order spoken (the first of this process may not be 1).
  std::vector<std::string> names = namesIn("greetings");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "0-first.wav");
  EXPECT_EQ(names[1].substr(0, 7), "speech-");
  EXPECT_LT(names[1], names[2]);
  for (const std::string& name : names) EXPECT_GT(secondsOf("greetings/" + name), 0.3) << name;
  // The spool directory has to exist beforehand; speaking into a missing one reports failure.
  EXPECT_FALSE(kiv::test::speakInto("no-such-spool", "hola"));
}

class SpeechThroughTheSpool : public AudioInTest {};

TEST_F(SpeechThroughTheSpool, SpokenAnswerIsHeardAndThenRemoved) {
  std::filesystem::remove_all("answers");
  std::filesystem::create_directory("answers");
  ASSERT_TRUE(kiv::test::speakInto("answers",
                                   "me llamo Mar\xED"
                                   "a"));
  const std::vector<std::string> names = namesIn("answers");
  ASSERT_EQ(names.size(), 1u);
  const double seconds = secondsOf("answers/" + names[0]);
  ::setenv("KIV_AUDIO_IN", "spool:answers", 1);
  ::setenv("KIV_AUDIO_SPEED", "100", 1);
  openAndStart(16000);
  // At x100, five seconds of audio take at least 50 ms to read.
  const std::vector<std::int16_t> samples = readSamples(handle_, 16000 * 5, 1600);
  const std::vector<Stretch> sound = soundStretches(samples, 4000);  // words, not their pauses
  ASSERT_EQ(sound.size(), 1u);
  // A second of silence, 16000 samples, comes before a spooled file.
  EXPECT_GE(sound[0].begin, 16000u);
  // Quiet at the file's edges falls outside the stretch, so the stretch may be shorter than the
  // file but must cover more than half of it.
  EXPECT_LE(static_cast<double>(sound[0].end - sound[0].begin), seconds * 16000);
  EXPECT_GT(static_cast<double>(sound[0].end - sound[0].begin), seconds * 16000 / 2);
  EXPECT_GT(rms(samples, sound[0].begin, sound[0].end), 500.0);
  EXPECT_TRUE(namesIn("answers").empty());
}

}  // namespace
}  // namespace kiv::audioin::test
