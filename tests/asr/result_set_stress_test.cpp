// The loop stores results as fast as the engine delivers them while the host's thread reads,
// copies and clears them: every copy is one whole result set, never a mix or a released text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asr/ready_session.h"

namespace {

constexpr int kResults = 10000;
constexpr int kEntries = 4;

// Entry j of result k reads "r<k>-<j>" with confidence k * 10 + j.
std::string entryText(int k, int j) { return "r" + std::to_string(k) + "-" + std::to_string(j); }

class ResultSetUnderLoad : public kiv::test::ReadySession {
 protected:
  void SetUp() override {
    ReadySession::SetUp();
    buildReadySession();
  }
};

// Empty when the copy is one whole set: every entry from one result k, in order, with its
// confidence; otherwise what is wrong with it.
std::string wholeSetFault(const KivVoiceResultSet& set) {
  if (set.count == 0) return "";
  if (set.count != kEntries) return "count " + std::to_string(set.count);
  int k = -1;
  if (std::sscanf(set.texts[0], "r%d-0", &k) != 1) return std::string("first entry ") + set.texts[0];
  for (int j = 0; j < kEntries; ++j) {
    if (std::string(set.texts[j]) != entryText(k, j) || set.confidences[j] != k * 10 + j) {
      return "entry " + std::to_string(j) + " is " + set.texts[j] + " (" +
             std::to_string(set.confidences[j]) + ") in result " + std::to_string(k);
    }
  }
  return "";
}

TEST_F(ResultSetUnderLoad, ReadersSeeOnlyWholeSetsWhileTheLoopReplacesThem) {
  testing::internal::CaptureStdout();  // the loop writes a line per entry
  startLoop();
  // Queued while the loop waits for audio: it then handles result after result in one go.
  std::vector<std::string> texts;
  for (int k = 0; k < kResults; ++k) {
    std::vector<const char*> entries;
    std::vector<std::uint32_t> confidences;
    for (int j = 0; j < kEntries; ++j) texts.push_back(entryText(k, j));
    for (int j = 0; j < kEntries; ++j) {
      entries.push_back(texts[texts.size() - kEntries + j].c_str());
      confidences.push_back(static_cast<std::uint32_t>(k * 10 + j));
    }
    kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, kEntries, entries.data(), confidences.data());
    kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, k == kResults - 1 ? 1 : 0);
  }

  // Faults are collected and reported once the loop's output is no longer captured.
  std::string fault;
  int copies = 0;
  int clears = 0;
  do {
    KivVoiceResultSet set{};
    if (!kiv::asr::copyResults(record_, &set)) fault = "no copy";
    if (fault.empty()) fault = wholeSetFault(set);
    char text[4];  // shorter than every entry: the copy is cut and terminated
    std::int32_t confidence = 0;
    if (kiv::asr::copyResult(record_, 1, text, sizeof text, &confidence) &&
        (std::strlen(text) != sizeof text - 1 || text[0] != 'r')) {
      fault = std::string("cut copy ") + text;
    }
    (void)kiv::asr::resultCount(record_);
    (void)kiv::asr::resultConfidence(record_, 2);
    if (++copies % 7 == 0) {
      kiv::asr::clearResults(record_);
      ++clears;
    }
  } while (fault.empty() &&
           kivEngineScriptCallCount("lhs_asrResClose") < static_cast<std::uint32_t>(kResults));
  stopLoop();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(fault, "");
  KivVoiceResultSet last{};
  ASSERT_TRUE(kiv::asr::copyResults(record_, &last));
  if (last.count > 0) {
    EXPECT_EQ(std::string(last.texts[0]), entryText(kResults - 1, 0));
  }
  EXPECT_GT(copies, 0);
  RecordProperty("copies", copies);
  RecordProperty("clears", clears);
}

}  // namespace
