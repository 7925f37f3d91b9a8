// The game by voice through a sound server: a conversation to its end and a drill word, the
// level meter, and a server that goes away while the learner speaks and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "asr/adapter.h"
#include "kivApi/vocabulary.h"
#include "server_game.h"

namespace {

using kiv::test::onErrorResponse;
using kiv::test::returnFromErrorResponse;
using kiv::test::ServerGame;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST_F(ServerGame, AConversationIsHeldToItsEndThroughTheDefaultDevice) {
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  ASSERT_STREQ(pablo->getPhraseKey(), "pablo-ci1");

  const std::vector<std::pair<int, const char*>> turns = {{0, "pablo-c1"}, {1, "pablo-c4"}, {0, "pablo-c6"}};
  for (const auto& [index, reply] : turns) {
    KivPhrase* expected = KivGetPlayerPhrase(index);
    ASSERT_NE(expected, nullptr) << pablo->getPhraseKey();
    ASSERT_TRUE(answer(pablo, expected->get())) << "no reply to " << expected->get();
    EXPECT_STREQ(pablo->getPhraseKey(), reply);
  }
  // The closing line: whatever is heard with confidence ends the branch.
  for (const char* voice : {"es", "es-419", "es+f3"}) {
    sayOnce("Solo estoy mirando", voice);
    if (std::string(pablo->getPhraseKey()) == "end") break;
    if (onErrorResponse(pablo)) returnFromErrorResponse(pablo);
  }
  EXPECT_STREQ(pablo->getPhraseKey(), "end");
}

TEST_F(ServerGame, ADrillWordIsHeardThroughTheDefaultDevice) {
  ASSERT_NE(KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt"), nullptr);
  bringUpVoice();
  ASSERT_GT(KivCreateWordList(), 5);
  KivSetClassroomMode(true);
  KivLaunchVoiceRecognitionThread();
  ASSERT_TRUE(KivSetCurrentWord("tomates"));
  KivWord* word = KivCurrentWord();
  std::string heard;
  for (const char* voice : {"es", "es-419", "es+f3"}) {
    if (sayOnce(word->get(), voice, &heard)) break;
  }
  EXPECT_EQ(heard, "tomates");
  EXPECT_NE(KivCurrentWord(), word);
}

TEST_F(ServerGame, LevelMeterRisesWhileSpeechPlaysAndRestsInSilence) {
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  ASSERT_TRUE(waitUntilListening());
  const std::string wav = recording("Quiero comprar tomates y naranjas, por favor", "es");
  ASSERT_FALSE(wav.empty());

  // The highest reading over a stretch of frames of the host.
  const auto highest = [](std::chrono::milliseconds span) {
    float top = 0.0F;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      top = std::max(top, KivGetVoiceEnergyLevel());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return top;
  };
  const float silent = highest(std::chrono::milliseconds(1500));
  ASSERT_TRUE(server_.startPlaying(wav, kiv::test::kMicrophone.name));
  const float speaking = highest(std::chrono::milliseconds(1500));
  server_.finishPlaying();
  std::printf("level meter: %.2f in silence, %.2f while speech plays\n", silent, speaking);
  // The meter's scale runs from the engine's floor (0) to its top (1): silence of a device
  // sits at the floor, speech at conversational level well up the scale.
  EXPECT_LT(silent, 0.2F);
  EXPECT_GT(speaking, silent + 0.2F) << "silent " << silent;
}

TEST_F(ServerGame, DeviceLostWhileTheLearnerSpeaksIsReportedAndTheGameHearsAgainOnceItIsBack) {
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  using kiv::test::SoundServer;
  const struct {
    const char* fault;
    std::function<bool(SoundServer&)> cause;
    std::function<bool(SoundServer&)> mend;
    const char* lineWhileDown;  // what listening again writes before the device is back
  } cases[] = {
      {"server stopped",
       [](SoundServer& s) {
         s.stop();
         return true;
       },
       [](SoundServer& s) { return s.restart(); }, "Error(lhs_audioinOpen): 'No audio capture device"},
      {"source suspended",
       [](SoundServer& s) {
         return s.pactl({"suspend-sink", "kiv_room", "1"});
       },
       [](SoundServer& s) {
         return s.pactl({"suspend-sink", "kiv_room", "0"});
       },
       "Audio In Timeout"},
      {"source removed", [](SoundServer& s) { return s.removeSink("kiv_room"); },
       [](SoundServer& s) {
         return s.addSink(kiv::test::kMicrophone) && s.pactl({"set-default-source", "kiv_room.monitor"});
       },
       "Error(lhs_audioinOpen): 'The audio capture device 'default' cannot record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string said = KivGetPlayerPhrase(0)->get();
    ASSERT_TRUE(waitUntilListening());

    // Mid-answer the device goes: the loop says so and ends; the host's frames go on.
    CaptureStdout();
    ASSERT_TRUE(server_.startPlaying(recording(said, "es"), kiv::test::kMicrophone.name));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(c.cause(server_));
    // Until the recognizer thread has ended, the host polling meanwhile as in its frames.
    const auto ended = [&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (kiv::state().recognizerRunning && std::chrono::steady_clock::now() < deadline) {
        EXPECT_FALSE(KivCheckVRResult());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return !kiv::state().recognizerRunning && controller->getUserData()->loopEnded != 0;
    };
    EXPECT_TRUE(ended());
    server_.finishPlaying();
    const std::string atFault = GetCapturedStdout();
    EXPECT_NE(atFault.find("Error(asrDoRecognize): Audio In Timeout"), std::string::npos) << atFault;

    // Listening again while the device is away: the loop says why and ends.
    CaptureStdout();
    KivSetVoiceRecognitionListeningMode(true);
    EXPECT_TRUE(ended());
    const std::string whileDown = GetCapturedStdout();
    EXPECT_NE(whileDown.find(c.lineWhileDown), std::string::npos) << whileDown;

    // The device is back: listening again, the same host hears the answer.
    ASSERT_TRUE(c.mend(server_)) << server_.why();
    KivSetVoiceRecognitionListeningMode(true);
    const std::string before = pablo->getPhraseKey();
    EXPECT_TRUE(answer(pablo, said));
    EXPECT_STRNE(pablo->getPhraseKey(), before.c_str());
  }
}

}  // namespace
