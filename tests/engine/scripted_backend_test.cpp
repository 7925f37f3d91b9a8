// The scripted backend: what a test queues is what Advance and the result calls report, and
// what the engine was sent can be read back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine_test_support.h"

namespace kiv::test {
namespace {

// Three phrases share two labels, and the recording test below expects an activation of size 2 for
// this grammar. The text with 0xED is split in two literals because a hex escape takes in every
// hex digit after it, and the "a" of "as" is one.
const std::string kGrammar = dialogGrammar("Maria", {{"maria-u1", "hola"},
                                                     {"maria-u2",
                                                      "buenos d\xED"
                                                      "as"},
                                                     {"maria-u1", "que tal"}});

class ScriptedBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script belongs to the process and not to the session, so it is cleared before the open;
    // anything queued, counted or set to fail by an earlier test could otherwise reach the calls
    // made here.
    kivEngineScriptReset();
    session.open(scriptedDescriptor(), kGrammar);
  }
  void TearDown() override { session.close(); }

  // An ASSERT in a helper leaves only the helper: a failed supply marks the test as failed, but
  // the test itself runs on.
  void supply(std::size_t samples) {
    const std::vector<int16_t> audio(samples, 100);
    // The engine takes a size in bytes and a sample has two, so 1599 samples are passed as 3198.
    ASSERT_EQ(
        lhs_asrAudioSourceSupplyData(session.audioSource, audio.data(), static_cast<uint32_t>(samples * 2)),
        LHS_OK);
  }

  struct Step {
    uint32_t events = 0;
    int32_t stopped = 0;
    int32_t needData = 0;
  };
  // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
  // returns a Step. A failed call still hands back the Step, with its zeros where nothing was
  // written.
  Step advance() {
    Step step;
    EXPECT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &step.events, &step.stopped, &step.needData),
              LHS_OK);
    return step;
  }

  Session session;
};

TEST_F(ScriptedBackend, AnEmptyScriptConsumesTheAudioAndAsksForMore) {
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  // Three rounds show that asking for data does not end the pass: after each advance, more audio
  // is accepted without a new start.
  for (int i = 0; i < 3; ++i) {
    supply(1599);
    const Step step = advance();
    EXPECT_EQ(step.events, 0u);
    EXPECT_EQ(step.stopped, 0);
    EXPECT_EQ(step.needData, 1);
  }
}

TEST_F(ScriptedBackend, StepsAndResultsComeOutInTheOrderQueued) {
  const char* texts[] = {"hola", "que tal"};
  const uint32_t confidences[] = {8200, 1500};
  // The arguments are the events, the stopped flag and the need-data flag: the second step comes
  // back with needData 1, the third with stopped 1.
  kivEngineScriptPushAdvance(LHS_EVENT_SPEECH_DETECTED, 0, 0);
  kivEngineScriptPushAdvance(LHS_EVENT_TS_FX_DETECTED, 0, 1);
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 1, 0);
  kivEngineScriptPushResult(LHS_RESULT_DOUBTFUL, 2, texts, confidences);

  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  // One supply serves three advances, since the queued steps and not the amount of audio decide
  // what each advance reports.
  supply(160);
  EXPECT_EQ(advance().events, static_cast<uint32_t>(LHS_EVENT_SPEECH_DETECTED));
  const Step silence = advance();
  EXPECT_EQ(silence.events, static_cast<uint32_t>(LHS_EVENT_TS_FX_DETECTED));
  EXPECT_EQ(silence.needData, 1);
  const Step result = advance();
  EXPECT_EQ(result.events, static_cast<uint32_t>(LHS_EVENT_RESULT));
  EXPECT_EQ(result.stopped, 1);

  // The doubtful result holds two alternatives; text and confidence with the same index belong
  // together, so "que tal" keeps 1500.
  const ReadResult read = readResult(session.recognizer);
  EXPECT_EQ(read.type, LHS_RESULT_DOUBTFUL);
  EXPECT_EQ(read.texts, (std::vector<std::string>{"hola", "que tal"}));
  EXPECT_EQ(read.confidences, (std::vector<uint32_t>{8200, 1500}));

  // The pass has ended: advancing again is out of order until the next start.
  uint32_t events = 0;
  int32_t stopped = 0;
  int32_t needData = 0;
  // Called directly because advance() expects LHS_OK, and here the refusal is the point.
  EXPECT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &events, &stopped, &needData), LHS_E_OUT_OF_ORDER);
}

TEST_F(ScriptedBackend, AResultEventWithNothingQueuedGivesAnEmptyResult) {
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 1, 0);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  // No audio was supplied: the scripted step is reported all the same.
  advance();
  const ReadResult read = readResult(session.recognizer);
  EXPECT_TRUE(read.texts.empty());
}

TEST_F(ScriptedBackend, ResultTextsKeepTheirIso88591Letters) {
  const char* texts[] = {
      "buenos d\xED"
      "as"};
  const uint32_t confidences[] = {9000};
  // Here the result is queued before the step that announces it, the reverse of the order test
  // above; results and steps are queued apart, so either order works.
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 1, texts, confidences);
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 1, 0);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  advance();
  LhsHandle result{0, 0};
  ASSERT_EQ(lhs_asrRecCreateResult(session.recognizer, &result), LHS_OK);
  uint32_t confidence = 0;
  uint32_t length = 0;
  // With a null buffer the call only reports the length, which is how a caller learns what to
  // allocate. "buenos días" has 11 letters and spaces, so 12 with the terminator.
  ASSERT_EQ(lhs_asrResGetString(result, 0, &confidence, nullptr, &length), LHS_OK);
  EXPECT_EQ(length, 12u);  // code units, the terminator included
  std::vector<LhsChar> shortBuffer(length - 1);
  // One unit too few, 11 instead of 12, must be refused and not cut. The length goes in a variable
  // of its own so that the full length stays intact for the next call.
  uint32_t shortLength = length - 1;
  EXPECT_EQ(lhs_asrResGetString(result, 0, &confidence, shortBuffer.data(), &shortLength), LHS_E_BUFFER);
  std::vector<LhsChar> buffer(length);
  ASSERT_EQ(lhs_asrResGetString(result, 0, &confidence, buffer.data(), &length), LHS_OK);
  // The accented letter follows the eight characters "buenos d", so it has index 8. Its code unit
  // equals the ISO 8859-1 byte; widening a signed char would give another value.
  EXPECT_EQ(buffer[8], 0xEDu);
  EXPECT_EQ(buffer[11], 0u);
  // One alternative was queued, so index 0 is the last valid one.
  EXPECT_EQ(lhs_asrResGetString(result, 1, &confidence, nullptr, &length), LHS_E_INDEX);
  EXPECT_EQ(lhs_asrResClose(&result), LHS_OK);
}

TEST_F(ScriptedBackend, AbnormalConditionsAndEnergyComeFromTheScript) {
  kivEngineScriptPushAbnormCondition(LHS_ABNORM_POOR_MICROPHONE);
  kivEngineScriptSetEnergyLevel(-1234);
  // Starts at a value the test does not expect, so a call that leaves it unwritten shows up.
  int32_t condition = -5;
  ASSERT_EQ(lhs_asrFxGetAbnormCondition(session.fx, &condition), LHS_OK);
  EXPECT_EQ(condition, LHS_ABNORM_POOR_MICROPHONE);
  // Reading a condition takes it off the queue, so the second read finds none.
  ASSERT_EQ(lhs_asrFxGetAbnormCondition(session.fx, &condition), LHS_OK);
  EXPECT_EQ(condition, LHS_ABNORM_NONE);
  int32_t level = 0;
  ASSERT_EQ(lhs_asrFxGetEnergyLevel(session.fx, &level), LHS_OK);
  EXPECT_EQ(level, -1234);
}

TEST_F(ScriptedBackend, TheEnergyOfSuppliedAudioIsMeasuredWithoutAnOverride) {
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  // The level is in hundredths of a dB: 20 * log10(16384 / 32768) is -6.02 dB, hence -602, with 2
  // to spare for rounding.
  const std::vector<int16_t> loud(1600, 16384);  // half of full scale: -6 dB
  ASSERT_EQ(lhs_asrAudioSourceSupplyData(session.audioSource, loud.data(), 3200), LHS_OK);
  advance();
  int32_t level = 0;
  ASSERT_EQ(lhs_asrFxGetEnergyLevel(session.fx, &level), LHS_OK);
  EXPECT_NEAR(level, -602, 2);
}

TEST_F(ScriptedBackend, TheNthCallOfAFunctionFailsWithTheGivenStatus) {
  kivEngineScriptReset();  // calls are counted from here
  // Only the second call fails: the first and the third still create a recognizer.
  ASSERT_EQ(kivEngineScriptFailCall("lhs_asrCreateRec", 2, LHS_E_NO_MEMORY), 0);
  LhsHandle first{0, 0};
  LhsHandle second{0, 0};
  LhsHandle third{0, 0};
  EXPECT_EQ(lhs_asrCreateRec(session.instance, &first), LHS_OK);
  EXPECT_EQ(lhs_asrCreateRec(session.instance, &second), LHS_E_NO_MEMORY);
  EXPECT_NE(statusText(LHS_E_NO_MEMORY).find("lhs_asrCreateRec"), std::string::npos);
  // A failed create leaves the caller's handle at zero, so there is nothing to close for it.
  EXPECT_EQ(second.word0, 0u);
  EXPECT_EQ(lhs_asrCreateRec(session.instance, &third), LHS_OK);
  // The failed call counts too.
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCreateRec"), 3u);
  EXPECT_EQ(lhs_asrRecClose(&first), LHS_OK);
  EXPECT_EQ(lhs_asrRecClose(&third), LHS_OK);
  // A function name the script does not know is refused with -1, so a misspelt name cannot pass
  // unnoticed.
  EXPECT_EQ(kivEngineScriptFailCall("lhs_noSuchCall", 1, 1), -1);
}

TEST_F(ScriptedBackend, EveryCallFailsWhenNthIsZero) {
  ASSERT_EQ(kivEngineScriptFailCall("lhs_asrAudioSourceStart", 0, LHS_E_SCRIPTED), 0);
  EXPECT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_E_SCRIPTED);
  EXPECT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_E_SCRIPTED);
}

TEST_F(ScriptedBackend, RecordsTheCallsParameterListsAndActivations) {
  // Drops what SetUp's open was logged with, so entry 0 below is this test's first call.
  kivEngineScriptReset();
  const LhsParam fx[] = {{0, 1}, {1, 1}, {6, 300}, {8, 0}, {7, 0}, {2, 30}, {3, -6000}, {4, 200}};
  const LhsParam bad[] = {{5, 1}};
  ASSERT_EQ(lhs_asrFxSetParamList(session.fx, fx, 8), LHS_OK);
  // A list the engine rejects is recorded as well, which is why two lists are counted below.
  ASSERT_EQ(lhs_asrRecSetParamList(session.recognizer, bad, 1), LHS_E_PARAM_ID);
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);

  ASSERT_EQ(kivEngineScriptParamListCount(), 2u);
  const char* function = nullptr;
  LhsParam copy[8] = {};
  uint32_t count = 0;
  ASSERT_EQ(kivEngineScriptGetParamList(0, &function, copy, 8, &count), 0);
  EXPECT_STREQ(function, "lhs_asrFxSetParamList");
  EXPECT_EQ(count, 8u);
  // Index 6 is the seventh pair passed in, {3, -6000}: order and sign both survive the copy.
  EXPECT_EQ(copy[6].id, 3);
  EXPECT_EQ(copy[6].value, -6000);
  ASSERT_EQ(kivEngineScriptGetParamList(1, &function, copy, 8, &count), 0);
  EXPECT_STREQ(function, "lhs_asrRecSetParamList");
  EXPECT_EQ(kivEngineScriptGetParamList(2, &function, copy, 8, &count), -1);

  ASSERT_EQ(kivEngineScriptActivationCount(), 1u);
  ASSERT_EQ(kivEngineScriptActivationSize(0), 2u);
  int32_t flag = -1;
  char text[32];
  // Entry 1 is maria-u2, the label that was activated, and its flag is 0. The flag starts at -1 so
  // that an unwritten one would fail.
  ASSERT_EQ(kivEngineScriptGetActivationEntry(0, 1, &flag, text, sizeof text), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_STREQ(text, "maria-u2");

  ASSERT_GE(kivEngineScriptCallLogSize(), 3u);
  EXPECT_STREQ(kivEngineScriptCallLogEntry(0), "lhs_asrFxSetParamList");
  EXPECT_STREQ(kivEngineScriptCallLogEntry(1), "lhs_asrRecSetParamList");
  EXPECT_EQ(kivEngineScriptCallLogEntry(100000), nullptr);
}

// The host's thread activates labels and reads the energy while the loop's thread advances.
TEST_F(ScriptedBackend, CallsFromTwoThreadsAtOnceAreSafe) {
  std::atomic<bool> done{false};
  std::thread loop([&] {
    for (int pass = 0; pass < 200; ++pass) {
      // Leaving the loop early still reaches the line that sets done; without that the main thread
      // would spin for ever.
      if (lhs_asrAudioSourceStart(session.audioSource) != LHS_OK) break;
      for (int i = 0; i < 5; ++i) {
        const std::vector<int16_t> audio(160, 10);
        lhs_asrAudioSourceSupplyData(session.audioSource, audio.data(), 320);
        uint32_t events = 0;
        int32_t stopped = 0;
        int32_t needData = 0;
        lhs_asrAudioSourceAdvance(session.audioSource, &events, &stopped, &needData);
      }
      // Ends the pass, since the five advances have no scripted step that would stop it, and the
      // next round starts anew.
      lhs_asrAudioSourceBreak(session.audioSource);
    }
    done = true;
  });
  int activations = 0;
  while (!done) {
    EXPECT_EQ(session.activate({activations % 2 == 0 ? "maria-u1" : "maria-u2"}), LHS_OK);
    int32_t level = 0;
    EXPECT_EQ(lhs_asrFxGetEnergyLevel(session.fx, &level), LHS_OK);
    ++activations;
  }
  // The join comes before the test returns, because the thread uses the session and destroying a
  // joinable std::thread ends the process.
  loop.join();
  // Each activation is recorded exactly once. This holds even if the loop finished first and the
  // count is 0.
  EXPECT_EQ(kivEngineScriptActivationCount(), static_cast<uint32_t>(activations));
}

}  // namespace
}  // namespace kiv::test
