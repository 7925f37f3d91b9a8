// What judging a recognition result costs the host's frame: KivCheckVRResult with 50 stored
// results, none of which matches, against a current phrase with 10 expected answers, so that
// every result is compared with every answer. Baseline, side by side: a plain loop that
// compares the same 50 texts with the same 10 normalised answers with strncasecmp, the way a
// hand-written check would. The result set is stored once; each run makes its 50 entries
// visible again (the evaluation consumes them), which costs one store.
//
// The report's ratio line is written on standard error: run as bench_result_evaluation 2>&1.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "asr/adapter.h"
#include "asr/result_set.h"
#include "frame/kiv_state.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/character.h"
#include "kivApi/conversation.h"
#include "kivApi/phrase.h"
#include "kivApi/voice.h"

namespace {

constexpr int kResults = 50;
constexpr int kAnswers = 10;

// A character on a phrase with ten answers that differ late in the text, and a controller
// whose record holds fifty confident results that each begin like an answer.
class Scene {
 public:
  Scene() {
    character_.setName("pedro");
    std::string label = "pedro-c1";
    KivPhrase& question = phrases_.emplace_back();
    question.setLabel(label.data());
    std::string code = "c1";
    question.setSpeakerType(code.data());
    question.set("\xBFQu\xE9 billete quiere?");
    for (int j = 0; j < kAnswers; ++j) {
      KivPhrase& answer = phrases_.emplace_back();
      std::string answerLabel = "pedro-u" + std::to_string(j + 1);
      answer.setLabel(answerLabel.data());
      std::string answerCode = "u" + std::to_string(j + 1);
      answer.setSpeakerType(answerCode.data());
      const std::string text =
          "Quiero un billete de tren, para el n\xFAmero " + std::to_string(j + 1) + ", por favor.";
      answer.set(text.c_str());
      answer.setResponse("pedro-c2");
      character_.addPhrase(&answer);
      question.setResponse(answerLabel.c_str());
      std::string normalised = text;
      kiv::normalizePhraseText(normalised.data());
      answers_.push_back(normalised);
    }
    character_.addPhrase(&question);
    character_.setPhraseKey(label.c_str());

    controller_.userData = asrNewUserData();
    kiv::asr::NewResults results;
    for (int i = 0; i < kResults; ++i) {
      const std::string text = "quiero un billete de tren para el autobus " + std::to_string(i);
      texts_.push_back(text);
      results.texts[i] = static_cast<char*>(std::malloc(text.size() + 1));
      std::memcpy(results.texts[i], text.c_str(), text.size() + 1);
      results.confidences[i] = 9000;
    }
    results.count = kResults;
    kiv::asr::replaceResults(controller_.userData, &results);
    kiv::state().voiceRecognition = &controller_;
    kiv::state().currentCharacter = &character_;
  }
  ~Scene() {
    kiv::state().voiceRecognition = nullptr;
    kiv::state().currentCharacter = nullptr;
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void showResultsAgain() { controller_.userData->resultCount = kResults; }

  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<std::string>& answers() const { return answers_; }

 private:
  std::deque<KivPhrase> phrases_;
  KivCharacter character_;
  KivVoiceRecognition controller_;
  std::vector<std::string> texts_;
  std::vector<std::string> answers_;
};

Scene& scene() {
  static Scene instance;
  return instance;
}

// Nanoseconds per call, the fastest run of each (the least disturbed by other load), reported
// as a ratio when the program ends. Run with --benchmark_repetitions=10 on a busy host.
struct Ratio {
  double checkNs = 0;
  double plainNs = 0;
  ~Ratio() {
    if (checkNs > 0 && plainNs > 0) {
      std::fprintf(stderr, "KivCheckVRResult %.0f ns, plain strncasecmp loop %.0f ns: %.2fx\n", checkNs,
                   plainNs, checkNs / plainNs);
    }
  }
} g_ratio;

using Clock = std::chrono::steady_clock;

void keepFastest(double* kept, double ns) {
  if (ns > 0 && (*kept == 0 || ns < *kept)) *kept = ns;
}

double nsPerIteration(Clock::time_point start, const benchmark::State& state) {
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return state.iterations() > 0 ? ns / static_cast<double>(state.iterations()) : 0;
}

void BM_KivCheckVRResult(benchmark::State& state) {
  Scene& s = scene();
  bool moved = false;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    s.showResultsAgain();
    moved = KivCheckVRResult();
    benchmark::DoNotOptimize(moved);
  }
  keepFastest(&g_ratio.checkNs, nsPerIteration(start, state));
  if (moved) state.SkipWithError("a result matched");
}
BENCHMARK(BM_KivCheckVRResult);

// The same comparisons, every result text against every answer, without the library.
void BM_PlainStrncasecmpLoop(benchmark::State& state) {
  Scene& s = scene();
  std::vector<const char*> texts;
  std::vector<const char*> answers;
  for (const std::string& text : s.texts()) texts.push_back(text.c_str());
  for (const std::string& answer : s.answers()) answers.push_back(answer.c_str());
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    int matched = -1;
    for (int i = 0; i < kResults && matched < 0; ++i) {
      const std::size_t length = std::strlen(texts[i]);
      for (int j = 0; j < kAnswers; ++j) {
        if (::strncasecmp(texts[i], answers[j], length) == 0) {
          matched = j;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(matched);
  }
  keepFastest(&g_ratio.plainNs, nsPerIteration(start, state));
}
BENCHMARK(BM_PlainStrncasecmpLoop);

}  // namespace
