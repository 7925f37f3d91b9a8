#ifndef KIV_TESTS_ASR_READY_SESSION_H
#define KIV_TESTS_ASR_READY_SESSION_H

// A session record in the ready state on the scripted engine, and a recognition loop run on
// a thread of the test's own.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "asr/adapter.h"
#include "asr/result_set.h"
#include "asr/scripted_session.h"

namespace kiv::test {

class ReadySession : public testing::Test {
 protected:
  void SetUp() override {
    useScriptedBackends();
    record_ = asrNewUserData();
    ASSERT_NE(record_, nullptr);
  }

  void TearDown() override {
    stopLoop();
    if (record_->recognizer.word0 != 0) asrDestroyRecognizer(record_);
    if (record_->grammars != nullptr) asrDestroyGrammarAndContext(record_);
    if (asrIsInitialized()) asrUnInitialize(record_);
    asrDeleteUserData(record_);
  }

  bool initialize() { return asrInitialize(record_, widen(kScriptedAcousticData).c_str()); }

  // Instance, one grammar with the given rules, context, chain and label list; the engine's
  // records start empty after it.
  void buildReadySession(const std::vector<Rule>& rules = {{"pedro-a1", "hola"}, {"pedro-a2", "adios"}}) {
    writeGrammar("dialogs/pedro.bnf", "pedro", rules);
    map_.add("dialogs/pedro.bnf");
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
    ASSERT_TRUE(asrCreateRecognizer(record_));
    asrCreateLabelList(record_);
    kivEngineScriptReset();
  }

  // Runs asrDoRecognize on a thread and waits until capturing has started (or the loop
  // ended before). running is set first, as the recognizer thread's launcher does, so that a
  // stop made right after cannot be overridden by the loop's start.
  void startLoop() {
    record_->running = 1;
    loop_ = std::thread([this] { asrDoRecognize(record_); });
    waitFor([this] { return record_->loopEnded == 0 || record_->running == 0; }, "the loop to start");
  }

  void waitForLoopEnd() {
    if (loop_.joinable()) loop_.join();
  }

  void stopLoop() {
    record_->running = 0;
    waitForLoopEnd();
  }

  // Waits until the engine has handled `count` result events in all.
  void waitForResultEvents(std::uint32_t count) {
    waitFor([count] { return kivEngineScriptCallCount("lhs_asrResClose") >= count; }, "result events");
  }

  _ASRUserData* record_ = nullptr;
  LanguageMap map_;
  std::thread loop_;
};

// Queues one result and the advance step that reports it.
inline void pushResult(std::int32_t type, const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
  std::vector<const char*> texts;
  std::vector<std::uint32_t> confidences;
  for (const auto& [text, confidence] : entries) {
    texts.push_back(text.c_str());
    confidences.push_back(confidence);
  }
  kivEngineScriptPushResult(type, static_cast<std::uint32_t>(entries.size()), texts.data(),
                            confidences.data());
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
}

struct StoredEntry {
  std::string text;
  std::int32_t confidence;
  bool operator==(const StoredEntry&) const = default;
};

// The stored result set, copied under the lock.
inline std::vector<StoredEntry> storedResults(_ASRUserData* record) {
  KivVoiceResultSet set{};
  std::vector<StoredEntry> entries;
  if (!kiv::asr::copyResults(record, &set)) return entries;
  for (int i = 0; i < set.count; ++i) entries.push_back({set.texts[i], set.confidences[i]});
  return entries;
}

}  // namespace kiv::test

#endif
