// What judging a recognition result costs the host's frame: KivCheckVRResult with 50 stored
// results, none of which matches, against a current phrase with 10 expected answers, so that
// every result is compared with every answer. Baseline, side by side: a plain loop that
// compares the same 50 texts with the same 10 normalised answers with strncasecmp, the way a
// hand-written check would. The result set is stored once; each run makes its 50 entries
// visible again (the evaluation consumes them), which costs one store.
//
// BM_KivCheckVRResultAgainstPlainLoop times both in turn (bench/paired.h): "ratio" is the
// check's time over the plain loop's.
#include <benchmark/benchmark.h>
#include <strings.h>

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
#include "paired.h"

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

// One judgement of the stored results; true when one matched (none should).
bool checkOnce(Scene& s) {
  s.showResultsAgain();
  const bool moved = KivCheckVRResult();
  benchmark::DoNotOptimize(moved);
  return moved;
}

// The same comparisons, every result text against every answer, without the library.
struct PlainLoop {
  explicit PlainLoop(const Scene& s) {
    for (const std::string& text : s.texts()) texts.push_back(text.c_str());
    for (const std::string& answer : s.answers()) answers.push_back(answer.c_str());
  }
  void operator()() const {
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
  std::vector<const char*> texts;
  std::vector<const char*> answers;
};

void BM_KivCheckVRResult(benchmark::State& state) {
  Scene& s = scene();
  bool moved = false;
  for (auto _ : state) moved = checkOnce(s) || moved;
  if (moved) state.SkipWithError("a result matched");
}
BENCHMARK(BM_KivCheckVRResult);

void BM_PlainStrncasecmpLoop(benchmark::State& state) {
  const PlainLoop plain(scene());
  for (auto _ : state) plain();
}
BENCHMARK(BM_PlainStrncasecmpLoop);

void BM_KivCheckVRResultAgainstPlainLoop(benchmark::State& state) {
  Scene& s = scene();
  const PlainLoop plain(s);
  bool moved = false;
  kiv::bench::runPaired(
      state, 1.0, [&] { moved = checkOnce(s) || moved; }, plain);
  if (moved) state.SkipWithError("a result matched");
}
BENCHMARK(BM_KivCheckVRResultAgainstPlainLoop);

}  // namespace
