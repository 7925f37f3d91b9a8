// The controller's readers of the result set: copies taken under the lock, which the loop's
// next result cannot pull away.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "voice/controller_fixture.h"

namespace {

using kiv::test::Controller;
using kiv::test::waitFor;

// Scripts one recognised result, then the event that announces it, in that order. The loop has to
// be running for it to be handled, so callers follow with waitForResultEvents.
void pushResult(const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
  std::vector<const char*> texts;
  std::vector<std::uint32_t> confidences;
  // Bound by reference so that c_str() points into the caller's strings; a copy per pass would
  // leave dangling pointers in texts.
  for (const auto& [text, confidence] : entries) {
    texts.push_back(text.c_str());
    confidences.push_back(confidence);
  }
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, static_cast<std::uint32_t>(entries.size()), texts.data(),
                            confidences.data());
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
}

// Takes the closing of a result as the sign that it was handled. The count runs over the whole
// test, not from the last call: the second result needs 2, even when the loop was restarted in
// between.
void waitForResultEvents(std::uint32_t count) {
  waitFor([count] { return kivEngineScriptCallCount("lhs_asrResClose") >= count; }, "result events");
}

TEST(ResultsWithoutController, ReadersGiveNothing) {
  KivVoiceRecognition controller;
  EXPECT_EQ(controller.getResultCount(), 0);
  EXPECT_EQ(controller.getResult(0), nullptr);
  EXPECT_EQ(controller.getResults(), nullptr);
  EXPECT_EQ(controller.getResultConfidence(0), 0);
  // Both outputs start with other values, so the checks below show that a refused copy still
  // empties the text and zeroes the confidence.
  char text[8] = "x";
  int confidence = 5;
  EXPECT_FALSE(controller.copyResult(0, text, sizeof text, &confidence));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(confidence, 0);
  KivVoiceResultSet set{};
  EXPECT_FALSE(controller.copyResults(&set));
  EXPECT_EQ(set.count, 0);
  controller.clearResult();
  EXPECT_FALSE(controller.isVoiceRecognitionOn());
}

// Keeps pointers from the first result while the loop stores a second, shorter one, so both stale
// pointers and leftover slots would show.
TEST_F(Controller, ResultsAreReadAsCopiesThatOutliveTheNextResult) {
  bringUp();
  testing::internal::CaptureStdout();
  launchAndWait();
  pushResult({{"hola", 8000}, {"ola", 4000}});
  waitForResultEvents(1);
  ASSERT_EQ(controller_->getResultCount(), 2);
  char* best = controller_->getResult(0);
  char* second = controller_->getResult(1);
  ASSERT_NE(best, nullptr);
  EXPECT_STREQ(best, "hola");
  EXPECT_STREQ(second, "ola");
  EXPECT_EQ(controller_->getResultConfidence(0), 8000);
  EXPECT_EQ(controller_->getResultConfidence(1), 4000);
  char** all = controller_->getResults();
  ASSERT_NE(all, nullptr);
  EXPECT_STREQ(all[0], "hola");
  EXPECT_STREQ(all[1], "ola");
  // The array ends with a null pointer: two results give entries 0 and 1, then null at 2.
  EXPECT_EQ(all[2], nullptr);

  pushResult({{"adios", 7000}});
  waitForResultEvents(2);
  // The copies handed out before are the host's: still whole.
  EXPECT_STREQ(best, "hola");
  EXPECT_STREQ(controller_->getResult(0), "adios");
  // The new result has one entry, so slot 1, which held "ola", has to read as null and not keep
  // its old text.
  EXPECT_EQ(controller_->getResult(1), nullptr);
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  testing::internal::GetCapturedStdout();
}

TEST_F(Controller, ClearingHidesTheCountButKeepsTheTexts) {
  bringUp();
  testing::internal::CaptureStdout();
  launchAndWait();
  pushResult({{"hola", 8000}});
  waitForResultEvents(1);
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  testing::internal::GetCapturedStdout();
  // Results of the last utterance stay readable after the loop stopped.
  EXPECT_EQ(controller_->getResultCount(), 1);
  // Only the count drops to 0. getResult and copyResult go by slot and not by count, so "hola" and
  // its 8000 can still be read.
  controller_->clearResult();
  EXPECT_EQ(controller_->getResultCount(), 0);
  EXPECT_STREQ(controller_->getResult(0), "hola");
  KivVoiceResultSet set{};
  // True here means that there was a record to copy from, not that it holds results; the count
  // tells that.
  ASSERT_TRUE(controller_->copyResults(&set));
  EXPECT_EQ(set.count, 0);
  // Room for two characters and the terminator: "hola" is cut to "ho", and the copy still counts
  // as a success.
  char text[3];
  int confidence = 0;
  ASSERT_TRUE(controller_->copyResult(0, text, sizeof text, &confidence));
  EXPECT_STREQ(text, "ho");
  EXPECT_EQ(confidence, 8000);
}

TEST_F(Controller, IndexesOutsideTheSlotsGiveNothing) {
  bringUp();
  for (const int i : {-1, 50, 1000}) {
    EXPECT_EQ(controller_->getResult(i), nullptr) << i;
    EXPECT_EQ(controller_->getResultConfidence(i), 0) << i;
    char text[4];
    int confidence = 0;
    EXPECT_FALSE(controller_->copyResult(i, text, sizeof text, &confidence)) << i;
  }
}

// The host's reads against the loop's stores through the controller's own readers.
TEST_F(Controller, HostReadsStayWholeWhileTheLoopStoresResults) {
  bringUp();
  constexpr int kResults = 1500;
  testing::internal::CaptureStdout();
  launchAndWait();
  // Queued while the loop waits for audio: it then handles result after result.
  std::vector<std::string> texts;
  // Room for all 3000 strings up front. Growing the vector would move them, and the pointers
  // already handed to the script would no longer be valid.
  texts.reserve(kResults * 2);
  for (int k = 0; k < kResults; ++k) {
    texts.push_back("a" + std::to_string(k));
    texts.push_back("b" + std::to_string(k));
    const char* entries[] = {texts[texts.size() - 2].c_str(), texts.back().c_str()};
    // Result k carries k in both texts and both confidences, so a mixed copy gives itself away: 7
    // stores "a7", "b7", 7 and 7, and "a7" beside "b8" fails below.
    const std::uint32_t confidences[] = {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k)};
    kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 2, entries, confidences);
    kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, k == kResults - 1 ? 1 : 0);
  }
  int reads = 0;
  do {
    KivVoiceResultSet set{};
    ASSERT_TRUE(controller_->copyResults(&set));
    // The count is 0 before the first result and after a clear, so the pair is compared only when
    // both entries are there.
    if (set.count == 2) {
      ASSERT_EQ(std::string(set.texts[0]).substr(1), std::string(set.texts[1]).substr(1));
      ASSERT_EQ(set.confidences[0], set.confidences[1]);
    }
    // This call and getResults each take their own copy and may see different results. Only the
    // letter of the slot is checked, since the numbers need not match between calls.
    char* text = controller_->getResult(0);
    if (text != nullptr) {
      ASSERT_EQ(text[0], 'a');
    }
    char** all = controller_->getResults();
    if (all != nullptr && all[1] != nullptr) {
      ASSERT_EQ(all[1][0], 'b');
    }
    // Clearing on every fifth pass makes the host a writer as well, competing with the loop's
    // stores.
    if (++reads % 5 == 0) controller_->clearResult();
  } while (kivEngineScriptCallCount("lhs_asrResClose") < static_cast<std::uint32_t>(kResults));
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  testing::internal::GetCapturedStdout();
  EXPECT_GT(reads, 0);
}

// What the learner said to the phrase before a restart (a character chosen, a conversation
// ended, new labels) is never judged against the phrase after it; a launch that restarts
// nothing keeps the waiting result.
TEST_F(Controller, AResultHeardBeforeAStopIsGoneOnceTheLoopRestarts) {
  bringUp();
  testing::internal::CaptureStdout();
  launchAndWait();
  pushResult({{"hola", 8000}});
  waitForResultEvents(1);
  // The loop is still running, so this launch starts nothing and the unread result stays.
  KivLaunchVoiceRecognitionThread();
  EXPECT_EQ(controller_->getResultCount(), 1);

  KivStopVoiceRecognitionThread();
  KivLaunchVoiceRecognitionThread();
  // Read with no wait after the launch: the old result has to be gone by the time the launcher
  // returns, not when the new loop gets going.
  EXPECT_EQ(controller_->getResultCount(), 0);
  KivVoiceResultSet set{};
  ASSERT_TRUE(controller_->takeResults(&set));
  EXPECT_EQ(set.count, 0);

  pushResult({{"adios", 7000}});
  // Two, because the close of "hola" before the restart counts too.
  waitForResultEvents(2);
  ASSERT_EQ(controller_->getResultCount(), 1);
  EXPECT_STREQ(controller_->getResult(0), "adios");
  KivStopVoiceRecognitionThread();
  waitForThreadEnd();
  testing::internal::GetCapturedStdout();
}

}  // namespace
