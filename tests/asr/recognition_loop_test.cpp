// The recognition loop on a thread of its own: results, the skip rule, audio statuses,
// abnormal conditions, label changes and stopping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "asr/loop_clock.h"
#include "asr/ready_session.h"

namespace {

using kiv::test::pushResult;
using kiv::test::ReadySession;
using kiv::test::StoredEntry;
using kiv::test::storedResults;
using kiv::test::waitFor;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using Entries = std::vector<StoredEntry>;

// The start and end lines frame a loop that got as far as capturing. A loop that fails earlier
// writes no end line, which the failure tests below check.
constexpr const char* kStartLine = "Info(asrDoRecognize):  ----------- Start -----------\n";
constexpr const char* kEndLine = "Info(asrDoRecognize):  ----------- End -----------\n";

class RecognitionLoop : public ReadySession {
 protected:
  // Leaves a ready session with the two default rules but no running loop, so a test can capture
  // output or script a failure before it calls startLoop.
  void SetUp() override {
    ReadySession::SetUp();
    buildReadySession();
  }
};

// Covers one normal result from the engine to the stored set, the written lines and the state
// after a stop.
TEST_F(RecognitionLoop, ResultsAreStoredBestFirstAndWritten) {
  CaptureStdout();
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}, {"ola", 5000}, {"bola", 100}});
  // The wait counts lhs_asrResClose calls, so the check below relies on the loop storing a set
  // before it closes the result.
  waitForResultEvents(1);
  EXPECT_EQ(storedResults(record_), (Entries{{"hola", 8000}, {"ola", 5000}, {"bola", 100}}));
  EXPECT_EQ(record_->running, 1);
  // Joins the loop's thread, so everything it writes is in the capture before the capture is read.
  stopLoop();
  const std::string out = GetCapturedStdout();
  // rfind with position 0 finds a match only at the very beginning, so this asks whether the
  // output starts with the line.
  EXPECT_EQ(out.rfind(kStartLine, 0), 0u);
  EXPECT_THAT(out, HasSubstr("Info(EventResult): hola (8000)\nInfo(EventResult): ola (5000)\n"
                             "Info(EventResult): bola (100)\n"));
  EXPECT_THAT(out, HasSubstr(kEndLine));
  EXPECT_EQ(record_->running, 0);
  EXPECT_EQ(record_->loopEnded, 1);
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
}

TEST_F(RecognitionLoop, ANewResultReplacesTheWholePreviousSet) {
  startLoop();
  // The longer set comes first on purpose: if the second result overwrote slot 0 only, "ola" and
  // "bola" would remain behind it.
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}, {"ola", 5000}, {"bola", 100}});
  pushResult(LHS_RESULT_RECOGNISED, {{"adios", 7000}});
  waitForResultEvents(2);
  EXPECT_EQ(storedResults(record_), (Entries{{"adios", 7000}}));
  // Both variables start with values a failed copy must replace, so the checks show that it writes
  // an empty text and 0 instead of leaving them alone.
  char text[16] = "x";
  std::int32_t confidence = -1;
  EXPECT_FALSE(kiv::asr::copyResult(record_, 1, text, sizeof text, &confidence));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(confidence, 0);
}

TEST_F(RecognitionLoop, DoubtfulResultsBelow2000CountAsNoConfidence) {
  startLoop();
  // The values sit on both sides of the limit: 1999 becomes 0 while 2000 is kept.
  pushResult(LHS_RESULT_DOUBTFUL, {{"hola", 1999}, {"ola", 2000}, {"bola", 0}});
  waitForResultEvents(1);
  EXPECT_EQ(storedResults(record_), (Entries{{"hola", 0}, {"ola", 2000}, {"bola", 0}}));
  // The limit belongs to doubtful results only. A recognised one keeps its 1500, although that is
  // below 2000.
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 1500}});
  waitForResultEvents(2);
  EXPECT_EQ(storedResults(record_), (Entries{{"hola", 1500}}));
}

// An empty result still replaces the set, with one placeholder entry of confidence 0. The stored
// text has dashes around it and the written line does not.
TEST_F(RecognitionLoop, AResultWithoutEntriesIsStoredAsNoRecognition) {
  CaptureStdout();
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {});
  waitForResultEvents(1);
  stopLoop();
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Info(EventResult): NO RECOGNITION\n"));
  EXPECT_EQ(storedResults(record_), (Entries{{"--- NO RECOGNITION ---", 0}}));
}

TEST_F(RecognitionLoop, EntriesPastTheFiftiethAreNotStored) {
  std::vector<std::pair<std::string, std::uint32_t>> many;
  // Confidences fall by one per entry, from 9000 for w0 to 8941 for w59, so each stored entry can
  // be told by its text and its number.
  for (int i = 0; i < 60; ++i) many.emplace_back("w" + std::to_string(i), 9000 - i);
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, many);
  waitForResultEvents(1);
  const Entries stored = storedResults(record_);
  ASSERT_EQ(stored.size(), 50u);
  // Index 49 is the last one kept, and its confidence is 9000 - 49 = 8951.
  EXPECT_EQ(stored[49], (StoredEntry{"w49", 8951}));
}

// The entry is shortened, not dropped: 300 bytes go in and 255 are stored.
TEST_F(RecognitionLoop, LongTextsAreCutTo255Bytes) {
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {{std::string(300, 'a'), 9000}});
  waitForResultEvents(1);
  const Entries stored = storedResults(record_);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].text, std::string(255, 'a'));
}

TEST_F(RecognitionLoop, WhileNotListeningEveryResultIsSkipped) {
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}});
  // A result is stored while listening is still on, so the end of the test can show that skipped
  // results leave the old set in place.
  waitForResultEvents(1);
  record_->listening = 0;
  // Steps with listening off: the skip clock runs.
  waitFor(
      [c = kivEngineScriptCallCount("lhs_asrAudioSourceAdvance")] {
        // Two further advance calls are needed. The first may belong to a step begun before
        // listening went off; by the second, a whole step has run with it off.
        return kivEngineScriptCallCount("lhs_asrAudioSourceAdvance") > c + 1;
      },
      "steps with listening off");
  // Capturing starts only now, so the lines of the first, accepted result are not in the output.
  CaptureStdout();
  pushResult(LHS_RESULT_RECOGNISED, {{"adios", 7000}});
  pushResult(LHS_RESULT_RECOGNISED, {{"gracias", 6000}});
  // The count covers the whole test: one accepted and two skipped results. Skipped results are
  // closed as well, or this wait would not end.
  waitForResultEvents(3);
  stopLoop();
  const std::string out = GetCapturedStdout();
  EXPECT_THAT(out,
              HasSubstr("Info(asrDoRecognize):  Skipping Event\nInfo(asrDoRecognize):  Skipping Event\n"));
  EXPECT_EQ(storedResults(record_), (Entries{{"hola", 8000}}));
}

// A clock the test steps by hand.
std::atomic<std::uint32_t> g_now{100000};
// Called on the loop's thread while the test changes the value on its own, hence the atomic.
std::uint32_t testTick() { return g_now.load(); }

// Replaces the loop's clock with g_now, so the one-second rule is tested with exact times and no
// real waiting.
class SkipRule : public RecognitionLoop {
 protected:
  void SetUp() override {
    RecognitionLoop::SetUp();
    kiv::asr::setLoopTickSource(testTick);
  }
  // The base class joins the loop first. Only then is the clock taken away, so it does not change
  // under a running loop.
  void TearDown() override {
    RecognitionLoop::TearDown();
    kiv::asr::setLoopTickSource(nullptr);
  }

  // Listening off for a few steps at the current time, then on again.
  void pauseListening() {
    // Must be called with the loop running, because both waits depend on its steps.
    record_->listening = 0;
    const std::uint32_t steps = kivEngineScriptCallCount("lhs_asrAudioSourceAdvance");
    waitFor([steps] { return kivEngineScriptCallCount("lhs_asrAudioSourceAdvance") > steps + 1; }, "steps");
    record_->listening = 1;
    const std::uint32_t after = kivEngineScriptCallCount("lhs_asrAudioSourceAdvance");
    // The loop has to complete a step with listening on before the caller moves the clock.
    // Otherwise a step still inside the pause could see the later time.
    waitFor([after] { return kivEngineScriptCallCount("lhs_asrAudioSourceAdvance") > after + 1; }, "steps");
  }
};

// Three pauses, each followed by a jump of the clock from 100000: to 100800, 102000 and 103000.
// The results after 800 and 1000 ms are skipped, and the one after 1200 ms is stored.
TEST_F(SkipRule, OnlyTheFirstResultWithinASecondOfResumingIsSkipped) {
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {{"before", 8000}});
  waitForResultEvents(1);

  pauseListening();
  g_now += 800;
  pushResult(LHS_RESULT_RECOGNISED, {{"at 800 ms", 8000}});
  waitForResultEvents(2);
  EXPECT_EQ(storedResults(record_), (Entries{{"before", 8000}}));
  // The clock still stands at 800 ms after the pause, yet this result is stored: the earlier one
  // has used up the skip.
  pushResult(LHS_RESULT_RECOGNISED, {{"next", 8000}});
  waitForResultEvents(3);
  EXPECT_EQ(storedResults(record_), (Entries{{"next", 8000}}));

  pauseListening();
  g_now += 1200;
  pushResult(LHS_RESULT_RECOGNISED, {{"at 1200 ms", 8000}});
  waitForResultEvents(4);
  // More than a second has passed since the pause, so even the first result after it counts.
  EXPECT_EQ(storedResults(record_), (Entries{{"at 1200 ms", 8000}}));

  pauseListening();
  g_now += 1000;  // not more than a second: still skipped
  pushResult(LHS_RESULT_RECOGNISED, {{"at 1000 ms", 8000}});
  waitForResultEvents(5);
  EXPECT_EQ(storedResults(record_), (Entries{{"at 1200 ms", 8000}}));
}

// A status to queue and the text expected after the "Error(asrDoRecognize): " prefix.
struct AudioStatusCase {
  std::int32_t status;
  const char* line;
};

TEST_F(RecognitionLoop, AnAudioStatusThatIsNoDeliveryEndsTheLoopWithItsLine) {
  // Three statuses have a text of their own; 6 and -3 stand for values that get the general line.
  const std::vector<AudioStatusCase> cases = {{LHS_AUDIO_TIMEOUT, "Audio In Timeout"},
                                              {LHS_AUDIO_FIFO_OVERRUN, "Audio In FIFO Overrun"},
                                              {LHS_AUDIO_HARDWARE_OVERRUN, "Audio In Hardware Overrun"},
                                              {6, "Unknown Audio In Error"},
                                              {-3, "Unknown Audio In Error"}};
  for (const AudioStatusCase& c : cases) {
    // Clears the audio script between rounds, so nothing queued or recorded for one status reaches
    // the next.
    kivAudioInScriptReset();
    CaptureStdout();
    startLoop();
    kivAudioInScriptQueueAudioStatus(c.status);
    // Joins without clearing running, so the loop has to end by itself. If the status did not end
    // it, the test would hang here.
    waitForLoopEnd();
    const std::string out = GetCapturedStdout();
    // The error line and the end line are matched as one string, so nothing may be written between
    // them.
    EXPECT_THAT(out, HasSubstr(std::string("Error(asrDoRecognize): ") + c.line + "\n" + kEndLine))
        << c.status;
    EXPECT_EQ(record_->running, 0) << c.status;
    EXPECT_EQ(record_->loopEnded, 1) << c.status;
    EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED) << c.status;
  }
}

TEST_F(RecognitionLoop, DeliveringAudioStatusesKeepTheLoopRunning) {
  startLoop();
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_SAMPLES_MORE_PENDING);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_SAMPLES_LAST);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_SAMPLES);
  // The result is pushed only after all three statuses have been consumed, so handling it proves
  // the loop outlived them.
  ASSERT_EQ(kivAudioInScriptWaitUntilConsumed(20000), 1);
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}});
  waitForResultEvents(1);
  EXPECT_EQ(record_->running, 1);
  EXPECT_EQ(record_->loopEnded, 0);
}

TEST_F(RecognitionLoop, AbnormalConditionsAreWrittenAndTheLoopGoesOn) {
  // Conditions 0 to 3 have their own texts, while 4 and -1 lie just outside that range on either
  // side.
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {0, "SNR Too Low"},     {1, "Signal Too Low"},  {2, "Signal Too Soft"},
      {3, "Poor Microphone"}, {4, "*** Invalid ***"}, {-1, "*** Invalid ***"}};
  CaptureStdout();
  startLoop();
  for (const auto& [condition, line] : cases) {
    kivEngineScriptPushAbnormCondition(condition);
    kivEngineScriptPushAdvance(LHS_EVENT_ABNORMAL, 0, 1);
  }
  waitFor([] { return kivEngineScriptCallCount("lhs_asrFxGetAbnormCondition") >= 6; }, "conditions");
  // The wait above ends when the sixth condition is read, perhaps before its line is written. A
  // result handled after it shows that the loop finished that step and went on.
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}});
  waitForResultEvents(1);
  EXPECT_EQ(record_->running, 1);
  stopLoop();
  std::string expected;
  // Joined in the order queued, so the check also fails if a line is missing, out of order or
  // separated from the next.
  for (const auto& [condition, line] : cases) expected += "Error(EventFxAbnorm): " + line + "\n";
  EXPECT_THAT(GetCapturedStdout(), HasSubstr(expected));
}

TEST_F(RecognitionLoop, OnlyTheFirstEventBitOfAStepIsHandled) {
  startLoop();
  // Queued although the first step must not read it, so a wrong read would find a condition and
  // raise the call count.
  kivEngineScriptPushAbnormCondition(0);
  // The result bit comes first; the abnormal condition of the same step is not read.
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 0, nullptr, nullptr);
  // Queued by hand because pushResult would add a step with the result bit alone.
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT | LHS_EVENT_ABNORMAL | LHS_EVENT_SPEECH_DETECTED, 0, 1);
  waitForResultEvents(1);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrFxGetAbnormCondition"), 0u);
  // Here speech detection comes before the abnormal condition, so this step should not read the
  // condition either.
  kivEngineScriptPushAdvance(LHS_EVENT_SPEECH_DETECTED | LHS_EVENT_ABNORMAL, 0, 1);
  kivEngineScriptPushAdvance(LHS_EVENT_TS_FX_DETECTED | LHS_EVENT_TS_REC_DETECTED | LHS_EVENT_GAIN_REQUEST, 0,
                             1);
  // With the abnormal bit alone the condition is read at last, which also shows that the steps
  // before it were passed without ending the loop.
  kivEngineScriptPushAdvance(LHS_EVENT_ABNORMAL, 0, 1);
  waitFor([] { return kivEngineScriptCallCount("lhs_asrFxGetAbnormCondition") >= 1; }, "the abnormal step");
  EXPECT_EQ(record_->running, 1);
}

TEST_F(RecognitionLoop, ALabelChangeBreaksThePassAndKeepsTheResults) {
  startLoop();
  pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}});
  waitForResultEvents(1);
  // Each pass begins with lhs_asrAudioSourceStart, so a higher count than this one means a new
  // pass has begun.
  const std::uint32_t passes = kivEngineScriptCallCount("lhs_asrAudioSourceStart");
  const char* names[] = {"pedro-a2"};
  testing::internal::CaptureStdout();
  // Called from the test's thread while the loop runs, as a label change during recognition would
  // be.
  asrActivateLabels(record_, names, 1);
  waitFor([passes] { return kivEngineScriptCallCount("lhs_asrAudioSourceStart") > passes; }, "a new pass");
  // The request must be cleared by the time the new pass starts, or that pass would be broken off
  // too.
  EXPECT_EQ(record_->breakRequested, 0);
  EXPECT_GE(kivEngineScriptCallCount("lhs_asrAudioSourceBreak"), 1u);
  EXPECT_EQ(record_->running, 1);
  EXPECT_EQ(storedResults(record_), (Entries{{"hola", 8000}}));
  stopLoop();
  EXPECT_THAT(GetCapturedStdout(), HasSubstr(">>> pedro-a2\n"));
}

TEST_F(RecognitionLoop, APassThatStopsByItselfIsFollowedByANewOne) {
  startLoop();
  const std::uint32_t passes = kivEngineScriptCallCount("lhs_asrAudioSourceStart");
  // This step carries no event, and its last two arguments are 1, 0 where the other steps here use
  // 0, 1. It is the step that ends the pass.
  kivEngineScriptPushAdvance(0, 1, 0);
  waitFor([passes] { return kivEngineScriptCallCount("lhs_asrAudioSourceStart") > passes; }, "a new pass");
  EXPECT_EQ(record_->running, 1);
}

TEST_F(RecognitionLoop, AStopEndsThePassWithABreakAndClosesTheInput) {
  CaptureStdout();
  startLoop();
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_STARTED);
  // Clears the engine's call counts after the start, so the single break expected below belongs to
  // the stop.
  kivEngineScriptReset();
  stopLoop();
  const std::string out = GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr(kEndLine));
  // A requested stop is a normal end, so no error line may appear.
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrAudioSourceBreak"), 1u);
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_STOP), 1u);
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_CLOSE), 1u);
  EXPECT_EQ(record_->loopEnded, 1);
}

TEST_F(RecognitionLoop, AnInputThatCannotBeOpenedLeavesTheRecordWithoutALoop) {
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_OPEN, LHS_AUDIOIN_E_NO_DEVICE, 1);
  CaptureStdout();
  // Runs on the test's own thread, which works only because the failed open makes the call return.
  asrDoRecognize(record_);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.rfind("Error(lhs_audioinOpen): '", 0), 0u) << out;
  // The only line break is the last character, so the error is the whole output: no start line and
  // no end line.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  EXPECT_EQ(record_->running, 0);
  EXPECT_EQ(record_->loopEnded, 1);
  // The next try opens it.
  startLoop();
  EXPECT_EQ(record_->loopEnded, 0);
}

// Fails a different call in each round and checks that the input is closed again, whichever one it
// was.
TEST_F(RecognitionLoop, FailuresBeforeCapturingCleanUpWithoutTheEndLine) {
  const std::vector<std::pair<std::string, std::string>> engineFailures = {
      {"lhs_asrAudioSourceGetFrameSize", "Error(lhs_asrAudioSourceGetFrameSize): '"},
      {"lhs_asrAudioSourceStart", "Error(lhs_asrAudioSourceStart): '"}};
  for (const auto& [call, line] : engineFailures) {
    // Both scripts start afresh, so the failure set for one call cannot disturb the round for the
    // next.
    kivEngineScriptReset();
    kivAudioInScriptReset();
    kivEngineScriptFailCall(call.c_str(), 1, LHS_E_SCRIPTED);
    CaptureStdout();
    asrDoRecognize(record_);
    const std::string out = GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr(line)) << call;
    EXPECT_EQ(out.find("End"), std::string::npos) << call;
    EXPECT_EQ(record_->loopEnded, 1) << call;
    EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED) << call;
  }
  kivAudioInScriptReset();
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_START, -1, 1);
  CaptureStdout();
  asrDoRecognize(record_);
  const std::string out = GetCapturedStdout();
  // The line break directly after the bracket is part of the match: this failure is written
  // without the quoted text that the engine failures carry.
  EXPECT_EQ(out.rfind("Error(lhs_audioinStart)\n", 0), 0u) << out;
  EXPECT_EQ(out.find("End"), std::string::npos) << out;
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
}

TEST_F(RecognitionLoop, AFailedEngineCallEndsTheLoop) {
  // The texts stop at the opening quote, so the message inside it is not checked. The two
  // utterance reads share one prefix.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lhs_asrAudioSourceAdvance", "Error(lhs_asrAudioSourceAdvance): '"},
      {"lhs_asrResGetNbrOfUtterances", "Error(EnventResult): '"},
      {"lhs_asrResGetString", "Error(EnventResult): '"},
      {"lhs_asrRecCreateResult", "Error(lhs_asrRecCreateResult): '"},
      {"lhs_asrFxGetAbnormCondition", "Error(EventFxAbnorm): '"}};
  for (const auto& [call, line] : cases) {
    kivEngineScriptReset();
    kivAudioInScriptReset();
    CaptureStdout();
    startLoop();
    // Set only after startLoop has seen the loop begin, so the failure strikes during capturing
    // and the end line is expected.
    kivEngineScriptFailCall(call.c_str(), 0, LHS_E_SCRIPTED);
    kivEngineScriptPushAbnormCondition(1);
    // Every case gets the same two steps, an abnormal condition and then a result, so whichever
    // call is set to fail is reached.
    kivEngineScriptPushAdvance(LHS_EVENT_ABNORMAL, 0, 1);
    pushResult(LHS_RESULT_RECOGNISED, {{"hola", 8000}});
    waitForLoopEnd();
    const std::string out = GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr(line)) << call;
    EXPECT_THAT(out, HasSubstr(kEndLine)) << call;
    EXPECT_EQ(record_->running, 0) << call;
    EXPECT_EQ(record_->loopEnded, 1) << call;
  }
}

}  // namespace
