// The game by voice through a sound server: a conversation to its end and a drill word, the
// level meter, and a server that goes away while the learner speaks and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "asr/adapter.h"
#include "kivApi/vocabulary.h"
#include "server_game.h"

namespace {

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

TEST_F(ServerGame, ServerLostWhileTheLearnerSpeaksIsReportedAndTheGameHearsAgainOnceItIsBack) {
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  ASSERT_TRUE(waitUntilListening());
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;

  // Mid-answer the server goes: the loop says so and ends; the host's frames go on.
  CaptureStdout();
  const std::string wav = recording(KivGetPlayerPhrase(0)->get(), "es");
  ASSERT_TRUE(server_.startPlaying(wav, kiv::test::kMicrophone.name));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  server_.stop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (controller->isVoiceRecognitionOn() && std::chrono::steady_clock::now() < deadline) {
    EXPECT_FALSE(KivCheckVRResult());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(controller->isVoiceRecognitionOn());
  // Listening again while the server is down: the loop cannot open the device, says why and
  // ends at once.
  KivSetVoiceRecognitionListeningMode(true);
  while (!controller->getUserData()->loopEnded && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string lines = GetCapturedStdout();
  EXPECT_NE(lines.find("Error(asrDoRecognize): Audio In Timeout"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Error(lhs_audioinOpen): 'No audio capture device"), std::string::npos) << lines;
  EXPECT_STREQ(pablo->getPhraseKey(), "pablo-ci1");

  // The server is back: listening again, the same host hears the answer.
  ASSERT_TRUE(server_.restart()) << server_.why();
  KivSetVoiceRecognitionListeningMode(true);
  EXPECT_TRUE(answer(pablo, KivGetPlayerPhrase(0)->get()));
  EXPECT_STREQ(pablo->getPhraseKey(), "pablo-c1");
}

}  // namespace
