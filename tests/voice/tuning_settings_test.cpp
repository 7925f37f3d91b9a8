// The five tuning settings on the host's scales, with and without a controller, sent at once
// or at the commit, and undone.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "voice/controller_fixture.h"

namespace {

using kiv::test::Controller;
using kiv::test::sentParameterLists;
using Pairs = std::vector<std::pair<int, int>>;
using Lists = std::vector<std::pair<std::string, Pairs>>;

// The defaults as the host reads them, not as the record stores them: 300 reads as 0.3, an
// accuracy of 10000 as 100, and a threshold of -6000 as (-6000 + 7200) / 90 = 13, rounded down.
void expectDefaults() {
  EXPECT_FLOAT_EQ(KivGetTrailingSilence(), 0.3f);
  EXPECT_EQ(KivGetSensitivity(), 30);
  EXPECT_EQ(KivGetAccuracy(), 100);
  EXPECT_EQ(KivGetAbsoluteThreshold(), 13);
  EXPECT_EQ(KivGetConfidenceLevel(), 3500);
}

// Calls the host's functions with no controller in the global state, with the apply flag both on
// and off, then checks that the getters still give the defaults and that no thread was started.
TEST(TuningWithoutController, GettersGiveDefaultsAndSettersDoNothing) {
  ASSERT_EQ(kiv::state().voiceRecognition, nullptr);
  expectDefaults();
  EXPECT_EQ(KivGetVoiceEnergyLevel(), 0.0f);
  EXPECT_FALSE(KivIsVoiceRecognitionListening());
  EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
  KivSetTrailingSilence(450, true);
  KivSetSensitivity(40, false);
  KivSetAccuracy(50, true);
  KivSetAbsoluteThreshold(20, false);
  KivSetConfidenceLevel(4000, true);
  KivCommitVRAttributes();
  KivUndoVRAttributeChanges();
  KivSetErrorResponseEnabled(false);
  KivSetVoiceRecognitionListeningMode(true);
  KivSetVoiceRecognitionListening(false);
  KivLaunchVoiceRecognitionThread();
  KivStopVoiceRecognitionThread();
  KivStopVoiceRecognition();
  KivDestroyVoiceRecognitionEngine();
  expectDefaults();
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
  EXPECT_EQ(kiv::state().voiceRecognition, nullptr);

  // A controller made afterwards has error responses on: the call above changed nothing.
  kiv::state().voiceRecognition = new KivVoiceRecognition();
  EXPECT_TRUE(kiv::state().voiceRecognition->isErrorResponseEnabled());
  // Leaves the global pointer null again, so the test deletes nothing itself and the next one
  // starts without a controller.
  KivUnInitializeVoiceRecognition();
  EXPECT_EQ(kiv::state().voiceRecognition, nullptr);
}

// The fixture's controller exists but bringUp was not called, so there is no session to hold the
// settings. The error response switch belongs to the controller itself and does change.
TEST_F(Controller, WithoutASessionTheSettingsBehaveAsWithoutController) {
  KivSetSensitivity(40, false);
  KivSetAbsoluteThreshold(20, true);
  KivCommitVRAttributes();
  expectDefaults();
  EXPECT_EQ(controller_->getSensitivity(), 30);
  KivSetErrorResponseEnabled(false);
  EXPECT_FALSE(controller_->isErrorResponseEnabled());
}

TEST_F(Controller, AfterInitializeTheGettersGiveTheDefaults) {
  bringUp();
  expectDefaults();
  EXPECT_EQ(record()->trailingSilence, 300);
  EXPECT_EQ(record()->accuracy, 10000);
  EXPECT_EQ(record()->absoluteThreshold, -6000);
}

// Sets without applying, so only the record changes. The threshold's two scales run in opposite
// directions: 20 is stored as 1800 - 90 * 20 = 0, and 0 reads back as (0 + 7200) / 90 = 80.
// Accuracy is stored as given and divided by 100 on reading, so 50 reads as 0.
TEST_F(Controller, SettersConvertFromTheHostsScale) {
  bringUp();
  KivSetAbsoluteThreshold(20, false);
  EXPECT_EQ(record()->absoluteThreshold, 0);
  EXPECT_EQ(KivGetAbsoluteThreshold(), 80);
  KivSetAccuracy(50, false);
  EXPECT_EQ(record()->accuracy, 50);
  EXPECT_EQ(KivGetAccuracy(), 0);
  KivSetTrailingSilence(450, false);
  EXPECT_FLOAT_EQ(KivGetTrailingSilence(), 0.45f);
  KivSetSensitivity(55, false);
  EXPECT_EQ(KivGetSensitivity(), 55);
  KivSetConfidenceLevel(4200, true);
  EXPECT_EQ(KivGetConfidenceLevel(), 4200);
  // Nothing was applied, and the confidence level never reaches the engine.
  EXPECT_EQ(kivEngineScriptParamListCount(), 0u);
}

// Values are held to 0..100 before they are converted: -5 and INT_MIN store what 0 stores, 101 and
// INT_MAX what 100 stores. The two extremes would also overflow an int if they were multiplied
// first.
TEST_F(Controller, AnAbsoluteThresholdBeyondTheScaleStandsForItsEnd) {
  bringUp();
  const struct {
    int value;
    int stored;
    int read;
  } cases[] = {{INT_MIN, 1800, 100}, {-5, 1800, 100}, {0, 1800, 100},
               {100, -7200, 0},      {101, -7200, 0}, {INT_MAX, -7200, 0}};
  for (const auto& c : cases) {
    KivSetAbsoluteThreshold(c.value, false);
    EXPECT_EQ(record()->absoluteThreshold, c.stored) << c.value;
    EXPECT_EQ(KivGetAbsoluteThreshold(), c.read) << c.value;
  }
  // Within the engine's range, so an applied value is taken.
  KivSetAbsoluteThreshold(INT_MIN, true);
  EXPECT_EQ(sentParameterLists(), (Lists{{"lhs_asrFxSetParamList", {{3, 1800}}}}));
}

// A trailing silence goes to both engine parts, the recogniser's value being twice the setting:
// 450 sends 450 and 900. A running loop is stopped around the calls, which shows as one close and
// a second open.
TEST_F(Controller, ApplyingAValueSendsItAtOnceAroundARunningLoop) {
  bringUp();
  launchAndWait();
  ASSERT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 1u);

  // Without the apply flag the engine is sent nothing and the loop keeps its input open.
  KivSetTrailingSilence(450, false);
  EXPECT_EQ(kivEngineScriptParamListCount(), 0u);
  EXPECT_TRUE(controller_->isVoiceRecognitionOn());
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 1u);

  KivSetTrailingSilence(450, true);
  EXPECT_EQ(sentParameterLists(), (Lists{{"lhs_asrFxSetParamList", {{1, 1}, {6, 450}}},
                                         {"lhs_asrRecSetParamList", {{0, 1}, {1, 900}}}}));
  // The loop was stopped for the call and launched again.
  kiv::test::waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the loop to run again");
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 2u);
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_CLOSE), 1u);
}

// Each of these settings sends one list with one pair, unlike the trailing silence. With no loop
// running beforehand, none may be launched afterwards.
TEST_F(Controller, ApplyingWithoutALoopSendsAndLaunchesNothing) {
  bringUp();
  const std::vector<std::pair<void (*)(), Lists>> cases = {
      {[] { KivSetSensitivity(40, true); }, {{"lhs_asrFxSetParamList", {{2, 40}}}}},
      {[] { KivSetAccuracy(7000, true); }, {{"lhs_asrRecSetParamList", {{2, 7000}}}}},
      {[] { KivSetAbsoluteThreshold(20, true); }, {{"lhs_asrFxSetParamList", {{3, 0}}}}},
  };
  for (const auto& [set, lists] : cases) {
    // Drops the lists of the case before, so each comparison sees only what its own setter sent.
    kivEngineScriptReset();
    set();
    EXPECT_EQ(sentParameterLists(), lists);
  }
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 0u);
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
}

// Nothing was committed since bringUp, so the values to return to are the defaults. Undo changes
// the record only; no list goes to the engine.
TEST_F(Controller, UndoReturnsToTheCommittedValues) {
  bringUp();
  KivSetSensitivity(40, false);
  KivSetTrailingSilence(500, false);
  KivSetConfidenceLevel(4000, false);
  KivUndoVRAttributeChanges();
  expectDefaults();
  EXPECT_EQ(kivEngineScriptParamListCount(), 0u);
}

// A commit sends the unchanged settings too: only the sensitivity of 40 differs from the defaults
// here, and 600 is twice the trailing silence of 300. The confidence level of 4000 is kept but is
// in neither list.
TEST_F(Controller, CommitSendsTheFourEngineSettingsAndKeepsAllFive) {
  bringUp();
  KivSetSensitivity(40, false);
  KivSetConfidenceLevel(4000, false);
  KivCommitVRAttributes();
  EXPECT_EQ(sentParameterLists(),
            (Lists{{"lhs_asrFxSetParamList",
                    {{0, 1}, {1, 1}, {6, 300}, {8, 0}, {7, 0}, {2, 40}, {3, -6000}, {4, 200}}},
                   {"lhs_asrRecSetParamList", {{0, 1}, {1, 600}, {2, 10000}}}}));
  // A second change and undo show that the commit moved the values undo returns to: sensitivity
  // goes back to 40, not 30.
  KivSetSensitivity(50, false);
  KivUndoVRAttributeChanges();
  EXPECT_EQ(KivGetSensitivity(), 40);
  EXPECT_EQ(KivGetConfidenceLevel(), 4000);
}

// The first list is refused, so the second is not sent and the pending 40 is dropped for the
// committed 30. Asking rfind for a match at position 0 checks that the output starts with the
// error.
TEST_F(Controller, ACommitTheEngineRefusesFallsBackToTheCommittedValues) {
  bringUp();
  KivSetSensitivity(40, false);
  kivEngineScriptFailCall("lhs_asrFxSetParamList", 1, LHS_E_PARAM_VALUE);
  testing::internal::CaptureStdout();
  KivCommitVRAttributes();
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error(lhs_asrFxSetParamList): '", 0), 0u);
  EXPECT_EQ(KivGetSensitivity(), 30);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecSetParamList"), 0u);
}

// No setting was changed, yet the commit still sends both lists and restarts the loop.
TEST_F(Controller, CommitStopsARunningLoopAndLaunchesItAgain) {
  bringUp();
  launchAndWait();
  KivCommitVRAttributes();
  EXPECT_EQ(kivEngineScriptParamListCount(), 2u);
  kiv::test::waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the loop to run again");
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), 2u);
}

}  // namespace
