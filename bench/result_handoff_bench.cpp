// How fast a recognition result reaches the host's thread, and what reading one costs it.
//
// Latency: from the engine's result event in the recognition loop (scripted engine, audio
// queued so that the loop reads it at once) to the moment the host's thread sees
// resultCount > 0. Baselines, side by side: a bare wake-up of another thread through a
// condition variable and an atomic flag (the least any hand-off costs), and a loop step that
// reports no event (the loop's own path without storing a result).
//
// Copy cost: one copyResult of entry 0 under the result lock on the host's thread, while the
// loop stores result after result as fast as the engine gives them. Baselines: the same copy
// with the loop idle, and the bounded copy alone without the lock.
//
// The loop writes a line per result on standard output, which goes to /dev/null here; the
// report is written on standard error: run as bench_result_handoff 2>&1.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "asr/adapter.h"
#include "asr/result_set.h"
#include "lhs/kiv_audioin_script.h"
#include "lhs/kiv_engine_script.h"

namespace {

using Clock = std::chrono::steady_clock;

// A session in the ready state on the scripted engine, in a directory of its own.
class Session {
 public:
  Session() {
    char pattern[] = "/tmp/kiv-bench-voice-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) return;
    directory_ = pattern;
    ::setenv("KIV_AUDIO_IN", "script:", 1);
    std::FILE* data = std::fopen("scripted.dat", "w");
    std::fputs("backend = scripted\n", data);
    std::fclose(data);
    writeGrammar();
    record_ = asrNewUserData();
    static char16_t grammar[] = u"pedro.bnf";
    static char16_t acoustic[] = u"scripted.dat";
    static char16_t language[] = u"Spanish Compact";
    LanguageMapEntry entry{language, acoustic, grammar, 0};
    ready_ = asrInitialize(record_, acoustic) && asrCreateGrammarAndContext(record_, 1, &entry) &&
             asrCreateRecognizer(record_);
    asrCreateLabelList(record_);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ~Session() {
    stopLoop();
    if (record_ != nullptr) {
      asrDestroyRecognizer(record_);
      asrDestroyGrammarAndContext(record_);
      asrUnInitialize(record_);
      asrDeleteUserData(record_);
    }
    if (!directory_.empty()) {
      std::remove("scripted.dat");
      std::remove("pedro.bnf");
      if (::chdir("/") == 0) ::rmdir(directory_.c_str());
    }
  }

  bool ready() const { return ready_; }
  _ASRUserData* record() { return record_; }

  void startLoop() {
    kivEngineScriptReset();
    kivAudioInScriptReset();
    record_->running = 1;
    loop_ = std::thread([this] { asrDoRecognize(record_); });
    while (record_->loopEnded != 0 && record_->running != 0) std::this_thread::yield();
  }

  void stopLoop() {
    record_->running = 0;
    kivAudioInScriptQueueSilence(1);
    if (loop_.joinable()) loop_.join();
  }

 private:
  static void writeGrammar() {
    const std::string text =
        "#BNF+EM V1.0;\n\n!grammar \"pedro\";\n!language \"American English\";\n\n!start <phrase 1>;\n\n"
        "<phrase 1>: !label(\"pedro\", \"pedro-a1\") hola;\n";
    std::FILE* file = std::fopen("pedro.bnf", "wb");
    for (const char c : text) {
      std::fputc(c, file);
      std::fputc(0, file);
    }
    std::fclose(file);
  }

  std::string directory_;
  _ASRUserData* record_ = nullptr;
  bool ready_ = false;
  std::thread loop_;
};

Session& session() {
  static Session s;
  return s;
}

const char* const kTexts[] = {"buenos dias senor", "buenos dias", "buenas"};
const std::uint32_t kConfidences[] = {8000, 5000, 2000};

// Wakes the loop: a few samples it reads at once instead of waiting for the idle silence.
void wakeLoop() { kivAudioInScriptQueueSilence(16); }

void BM_WakeAnotherThreadBaseline(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool quit = false;
  std::atomic<int> seen{0};
  std::thread other([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return requested || quit; });
      if (quit) return;
      requested = false;
      seen.store(1, std::memory_order_release);
    }
  });
  for (auto _ : state) {
    seen.store(0);
    const auto start = Clock::now();
    {
      std::lock_guard lock(mutex);
      requested = true;
    }
    wake.notify_one();
    while (seen.load(std::memory_order_acquire) == 0) {
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  wake.notify_one();
  other.join();
}
BENCHMARK(BM_WakeAnotherThreadBaseline)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoopStepWithoutEventBaseline(benchmark::State& state) {
  Session& s = session();
  if (!s.ready()) return state.SkipWithError("no session");
  s.startLoop();
  for (auto _ : state) {
    const std::uint32_t before = kivEngineScriptCallCount("lhs_asrAudioSourceAdvance");
    const auto start = Clock::now();
    kivEngineScriptPushAdvance(0, 0, 1);
    wakeLoop();
    while (kivEngineScriptCallCount("lhs_asrAudioSourceAdvance") == before) {
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  s.stopLoop();
}
BENCHMARK(BM_LoopStepWithoutEventBaseline)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResultEventSeenByHost(benchmark::State& state) {
  Session& s = session();
  if (!s.ready()) return state.SkipWithError("no session");
  s.startLoop();
  _ASRUserData* record = s.record();
  for (auto _ : state) {
    kiv::asr::clearResults(record);
    const auto start = Clock::now();
    kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 3, kTexts, kConfidences);
    kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
    wakeLoop();
    while (kiv::asr::resultCount(record) == 0) {
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  s.stopLoop();
}
BENCHMARK(BM_ResultEventSeenByHost)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BoundedCopyWithoutLockBaseline(benchmark::State& state) {
  char text[kAsrResultTextSize];
  const char* stored = kTexts[0];
  for (auto _ : state) {
    benchmark::DoNotOptimize(stored);
    const std::size_t n = std::strlen(stored);
    std::memcpy(text, stored, n + 1);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_BoundedCopyWithoutLockBaseline);

void copyEntry(benchmark::State& state, _ASRUserData* record) {
  char text[kAsrResultTextSize];
  std::int32_t confidence = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kiv::asr::copyResult(record, 0, text, sizeof text, &confidence));
    benchmark::DoNotOptimize(text);
  }
}

void BM_CopyResultLoopIdle(benchmark::State& state) {
  Session& s = session();
  if (!s.ready()) return state.SkipWithError("no session");
  s.startLoop();
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 3, kTexts, kConfidences);
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
  wakeLoop();
  while (kiv::asr::resultCount(s.record()) == 0) std::this_thread::yield();
  copyEntry(state, s.record());
  s.stopLoop();
}
BENCHMARK(BM_CopyResultLoopIdle);

void BM_CopyResultWhileLoopStores(benchmark::State& state) {
  Session& s = session();
  if (!s.ready()) return state.SkipWithError("no session");
  s.startLoop();
  // The loop handles result after result without waiting for audio.
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    std::uint32_t pushed = 0;
    while (feeding.load()) {
      if (pushed - kivEngineScriptCallCount("lhs_asrResClose") < 1000) {
        for (int i = 0; i < 1000; ++i) {
          kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 3, kTexts, kConfidences);
          kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 0);
        }
        kivEngineScriptPushAdvance(0, 0, 1);
        pushed += 1000;
        wakeLoop();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (kiv::asr::resultCount(s.record()) == 0) std::this_thread::yield();
  const std::uint32_t storedBefore = kivEngineScriptCallCount("lhs_asrResClose");
  copyEntry(state, s.record());
  state.counters["results stored meanwhile"] =
      static_cast<double>(kivEngineScriptCallCount("lhs_asrResClose") - storedBefore);
  feeding = false;
  feeder.join();
  s.stopLoop();
}
BENCHMARK(BM_CopyResultWhileLoopStores);

}  // namespace

int main(int argc, char** argv) {
  // The loop's lines go nowhere; the report goes to standard error.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
