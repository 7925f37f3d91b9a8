// The drill's due order on word lists of the sample game's size (115 words) and of a large
// game (2000): one step to the next word, against one step in dialog order (the baseline,
// a plain index move); the count of due words; and a drill score with its "word.review"
// rewrite, against the "word.stat" rewrite a host does after the same score. Half the words
// have a schedule, a tenth of those due. Run: bench_due_order --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "kivApi/vocabulary.h"
#include "vocabulary/word_reviews.h"

namespace {

std::int64_t g_now = 20000LL * 86400;
std::int64_t benchClock() { return g_now; }

// A scratch working directory with one learner, and a character whose phrases hold the
// given number of distinct words, five a phrase.
class WordList {
 public:
  explicit WordList(int words) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivbench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) return;
    directory_ = pattern;
    KivSaveProfiles("bench", "female", "Bench", "Bench", "BENCH");
    KivLoadProfiles();
    KivSetCurrentProfile("bench");
    KivSetCurrentMission("mission1");
    kiv::vocabulary::setReviewClock(&benchClock);
    character_ = std::make_unique<KivCharacter>();
    character_->setName("pedro");
    for (int w = 0; w < words; w += 5) {
      std::string text;
      for (int i = w; i < w + 5 && i < words; ++i) {
        std::string word = "pal";
        for (int n = i; n > 0; n /= 26) word.push_back(static_cast<char>('a' + n % 26));
        text += (text.empty() ? "" : "|") + word + "a";
      }
      phrases_.push_back(std::make_unique<KivPhrase>());
      KivPhrase* phrase = phrases_.back().get();
      std::string label = "pedro-c" + std::to_string(w);
      std::string type = "c";
      phrase->setLabel(label.data());
      phrase->setSpeakerType(type.data());
      phrase->set(text.c_str());
      character_->addPhrase(phrase);
    }
    KivState& state = kiv::state();
    state.characters[0] = character_.get();
    state.characterCount = 1;
    KivClearWordList();
    count_ = KivCreateWordList();
    // Said well (due in three days) one or three days ago, so that a tenth are due now.
    for (int i = 0; i < count_; i += 2) {
      const std::int64_t ago = (i % 20 == 0 ? 3 : 1) * 86400;
      g_now -= ago;
      KivSetCurrentWord(state.wordKeys[i]);
      kiv::vocabulary::recordWordReview(KivCurrentWord(), 9000);
      g_now += ago;
    }
  }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;
  ~WordList() {
    KivClearWordList();
    kiv::state().characters[0] = nullptr;
    kiv::state().characterCount = 0;
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  int count() const { return count_; }

 private:
  std::string directory_;
  std::unique_ptr<KivCharacter> character_;
  std::vector<std::unique_ptr<KivPhrase>> phrases_;
  int count_ = 0;
};

void step(benchmark::State& state, KivSortOrder order) {
  const WordList list(static_cast<int>(state.range(0)));
  KivSetSortOrder(order);
  for (auto _ : state) benchmark::DoNotOptimize(KivNextWord());
  state.counters["words"] = list.count();
}

void BM_NextWordDialogOrder(benchmark::State& state) { step(state, KivSortOrder::DialogOrder); }
void BM_NextWordDueOrder(benchmark::State& state) { step(state, KivSortOrder::Due); }

void BM_DueWordCount(benchmark::State& state) {
  const WordList list(static_cast<int>(state.range(0)));
  int due = 0;
  for (auto _ : state) benchmark::DoNotOptimize(due = KivGetDueWordCount());
  state.counters["due"] = due;
}

void BM_ScoreWithReviewRewrite(benchmark::State& state) {
  const WordList list(static_cast<int>(state.range(0)));
  KivWord* word = KivCurrentWord();
  for (auto _ : state) {
    g_now += 60;
    kiv::vocabulary::recordWordReview(word, 9000);
  }
}

void BM_WordStatisticsRewriteBaseline(benchmark::State& state) {
  const WordList list(static_cast<int>(state.range(0)));
  KivWord* word = KivCurrentWord();
  for (auto _ : state) {
    word->setCurrentScore(9000);
    KivSaveWordStatistics();
  }
}

BENCHMARK(BM_NextWordDialogOrder)->Arg(115)->Arg(2000);
BENCHMARK(BM_NextWordDueOrder)->Arg(115)->Arg(2000);
BENCHMARK(BM_DueWordCount)->Arg(115)->Arg(2000);
BENCHMARK(BM_ScoreWithReviewRewrite)->Arg(115)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WordStatisticsRewriteBaseline)->Arg(115)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
