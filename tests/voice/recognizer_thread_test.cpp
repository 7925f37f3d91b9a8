// The recognizer thread: one at a time, started by the launcher, stopped on request, and
// waited for before its record goes or a new loop starts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "asr/adapter.h"
#include "voice/controller_fixture.h"

namespace {

using kiv::test::Controller;
using kiv::test::waitFor;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Controller, TwoLaunchesStartOneThread) {
  bringUp();
  CaptureStdout();
  KivLaunchVoiceRecognitionThread();
  KivLaunchVoiceRecognitionThread();
  waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the loop to run");
  KivLaunchVoiceRecognitionThread();
  EXPECT_TRUE(kiv::state().recognizerRunning.load());
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(occurrences(out, "----------- Start -----------"), 1) << out;
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 1u);
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
}

TEST_F(Controller, ALaunchRightAfterAStopStartsANewLoopOnceTheOldOneEnded) {
  bringUp();
  launchAndWait();
  CaptureStdout();
  KivStopVoiceRecognitionThread();
  KivLaunchVoiceRecognitionThread();
  // The launcher waited for the old loop: its input was closed before the new one opened.
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_CLOSE), 1u);
  waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the new loop to run");
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 2u);
  EXPECT_EQ(record()->running, 1);
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(occurrences(out, "----------- End -----------"), 2) << out;
  EXPECT_EQ(occurrences(out, "----------- Start -----------"), 1) << out;
}

TEST_F(Controller, AStopRightAfterALaunchIsHonoured) {
  bringUp();
  KivLaunchVoiceRecognitionThread();
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
  EXPECT_EQ(record()->running, 0);
  EXPECT_EQ(record()->loopEnded, 1);
}

TEST_F(Controller, ListeningModeReadsOnAndChoosesBetweenLaunchAndStop) {
  bringUp();
  EXPECT_FALSE(KivIsVoiceRecognitionListening());
  KivSetVoiceRecognitionListeningMode(false);
  EXPECT_TRUE(KivIsVoiceRecognitionListening());
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
  KivSetVoiceRecognitionListeningMode(true);
  waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the loop to run");
  KivSetVoiceRecognitionListeningMode(false);
  EXPECT_TRUE(KivIsVoiceRecognitionListening());
  waitForThreadEnd();
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
}

TEST_F(Controller, ListeningDecidesWhetherResultsAreAccepted) {
  bringUp();
  KivSetVoiceRecognitionListening(false);
  EXPECT_EQ(record()->listening, 0);
  KivSetVoiceRecognitionListening(true);
  EXPECT_EQ(record()->listening, 1);
}

TEST_F(Controller, AMissingCaptureDeviceEndsTheThreadAndALaterLaunchWorks) {
  bringUp();
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_OPEN, LHS_AUDIOIN_E_NO_DEVICE, 1);
  CaptureStdout();
  KivLaunchVoiceRecognitionThread();
  waitForThreadEnd();
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_audioinOpen): '", 0), 0u);
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
  // Waits do not wait for a loop that never started.
  KivSetSensitivity(40, true);
  KivCommitVRAttributes();
  launchAndWait();
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 2u);
}

TEST_F(Controller, TheThreadBodyWithoutARecordOnlyClearsTheFlag) {
  kiv::state().recognizerRunning = true;
  KivRecognizerThread(nullptr);
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
}

TEST_F(Controller, EnergyLevelComesFromTheEngine) {
  bringUp();
  EXPECT_EQ(KivGetVoiceEnergyLevel(), static_cast<float>(asrGetEnergyLevel(record())));
  kivEngineScriptSetEnergyLevel(0);
  EXPECT_FLOAT_EQ(KivGetVoiceEnergyLevel(), 0.8f);
}

// A meter on another thread reads the level while the host's thread brings the engine up and
// takes it down again and again: it never touches what is being released (the sanitizer
// builds see it), and reads 0 while no chain is up.
TEST_F(Controller, TheEnergyLevelMayBeReadFromAnotherThreadAcrossReinitialisation) {
  kivEngineScriptSetEnergyLevel(-2700);  // 0.5
  std::atomic<bool> stop{false};
  std::atomic<int> outside{0};
  std::thread meter([&] {
    while (!stop.load()) {
      const float level = KivGetVoiceEnergyLevel();
      if (level != 0.0f && level != 0.5f) outside.fetch_add(1);
    }
  });
  for (int round = 0; round < 200; ++round) {
    CaptureStdout();
    KivInitializeVoiceRecognition();
    GetCapturedStdout();
    KivUnInitializeVoiceRecognition();
  }
  stop = true;
  meter.join();
  EXPECT_EQ(outside.load(), 0);
  EXPECT_EQ(KivGetVoiceEnergyLevel(), 0.0f);
  CaptureStdout();
  ASSERT_TRUE(KivInitializeVoiceRecognition());
  GetCapturedStdout();
  EXPECT_FLOAT_EQ(KivGetVoiceEnergyLevel(), 0.5f);
}

}  // namespace
