// Real recorded Spanish through the whole library: recordings of one speaker from the
// development set (8 kHz telephone recordings and their 16 kHz wideband versions) dropped into
// the spool source as a learner's answers, recognised by the PocketSphinx backend and judged
// by the conversation engine and the classroom drill. Few recordings, each one the benchmark
// on the set (bench_recognition_human) hears with a wide margin, so that only a real fault
// fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/spoken_game.h"
#include "kivApi/vocabulary.h"
#include "support/dev_set.h"

namespace {

using kiv::test::onErrorResponse;
using kiv::test::returnFromErrorResponse;
using kiv::test::SpokenGame;

// A character whose answers are sentences of the set, and whose word list holds single words
// of it. Each answer leads to its own reply, which expects the same answers again.
constexpr const char* kDialog =
    "1.10.00.00\n"
    "character agente\n"
    "bitmap agente.bmp\n"
    "\n"
    "ci1 Hola.:u1 u2 u3:none:NONE:NONE:NONE\n"
    "u1 Agente desconectado:c1:none:NONE:NONE:NONE\n"
    "u2 La conferencia ha sido extendida:c2:none:NONE:NONE:NONE\n"
    "u3 Gracias, por favor espere mientras intento comunicarle:c3:none:NONE:NONE:NONE\n"
    "c1 Bien.:u1 u2 u3 u4:none:NONE:NONE:NONE\n"
    "c2 Muy bien.:u1 u2 u3 u4:none:NONE:NONE:NONE\n"
    "c3 Claro.:u1 u2 u3 u4:none:NONE:NONE:NONE\n"
    "u4 Catorce|primero|noviembre|ochenta|bravo|tercero:c1:none:NONE:NONE NONE NONE NONE NONE "
    "NONE:NONE NONE NONE NONE NONE NONE\n";

class RealSpeech : public SpokenGame {
 protected:
  void SetUp() override {
    SpokenGame::SetUp();
    ASSERT_TRUE(std::filesystem::exists(kiv::test::devSetDirectory() + "/dev-set.tsv"))
        << "the build writes the development set with scripts/make-dev-set.sh";
    kiv::test::writeFile("Vorlant/data/dialogs/agente.txt", kDialog);
    agent_ = KivLoadDialog("agente", ".\\Vorlant\\data\\dialogs\\agente.txt");
    ASSERT_NE(agent_, nullptr);
    bringUpVoice();
  }

  // Drops a recording into the spool (under a temporary name, renamed once complete) and waits
  // for the loop's result; then the host's poll judges it. Returns what KivCheckVRResult
  // returned; false also when no result came.
  static bool play(const std::string& key, bool narrow) {
    static int counter = 0;
    kiv::test::DevRecording recording;
    recording.key = key;
    const std::string source = kiv::test::devRecordingPath(kiv::test::devSetDirectory(), recording, narrow);
    const std::string name = std::string(kiv::test::kSpool) + "/take-" + std::to_string(++counter);
    std::filesystem::copy_file(source, name + ".tmp");
    std::filesystem::rename(name + ".tmp", name + ".wav");
    return kiv::test::judgeNextResult("played " + key + (narrow ? " (8 kHz)" : " (16 kHz)"),
                                      std::chrono::seconds(120));
  }

  KivCharacter* agent_ = nullptr;
};

TEST_F(RealSpeech, RecordedAnswersLeadToTheirRepliesAndAStrangerToNone) {
  KivSetCharacter(agent_);
  ASSERT_STREQ(agent_->getPhraseKey(), "agente-ci1");
  const struct {
    const char* recording;
    const char* reply;
  } turns[] = {
      {"agent-loggedoff", "agente-c1"}, {"conf-extended", "agente-c2"}, {"priv-introsaved", "agente-c3"}};
  for (const bool narrow : {false, true}) {
    for (const auto& turn : turns) {
      EXPECT_TRUE(play(turn.recording, narrow)) << turn.recording;
      EXPECT_STREQ(agent_->getPhraseKey(), turn.reply) << turn.recording;
    }
    // Said at a phrase that expects none of it: the conversation stays (or the character asks
    // again), it never takes a branch.
    const std::string before = agent_->getPhraseKey();
    play("privacy-unident", narrow);
    const std::string now = agent_->getPhraseKey();
    EXPECT_TRUE(now == before || onErrorResponse(agent_)) << "a stranger led to " << now;
    if (onErrorResponse(agent_)) returnFromErrorResponse(agent_);
  }
}

TEST_F(RealSpeech, ADrillTakesRecordedWordsAndNotAnotherWordForTheAskedOne) {
  ASSERT_GT(KivCreateWordList(), 6);
  KivSetClassroomMode(true);
  KivLaunchVoiceRecognitionThread();
  const struct {
    const char* word;
    const char* recording;
  } words[] = {{"catorce", "digits/14"}, {"primero", "digits/h-1"}, {"noviembre", "digits/mon-10"}};
  int taken = 0;
  int tries = 0;
  for (const bool narrow : {false, true}) {
    for (const auto& w : words) {
      ASSERT_TRUE(KivSetCurrentWord(w.word)) << w.word;
      ++tries;
      if (play(w.recording, narrow)) {
        ++taken;
        EXPECT_STRNE(KivCurrentWord()->get(), w.word) << "the drill did not step past " << w.word;
      }
    }
    // Another word said: the asked one is not taken.
    ASSERT_TRUE(KivSetCurrentWord("catorce"));
    EXPECT_FALSE(play("digits/80", narrow)) << "\"ochenta\" taken for \"catorce\"";
    ASSERT_TRUE(KivSetCurrentWord("bravo"));
    EXPECT_FALSE(play("digits/h-3", narrow)) << "\"tercero\" taken for \"bravo\"";
  }
  EXPECT_GE(taken, tries - 1);
}

}  // namespace
