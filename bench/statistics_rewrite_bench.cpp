// Rewriting a character's phrase statistics file, as the result evaluation does after every
// scored answer, against the baseline of writing the same bytes with one fwrite. The rewrite
// builds the file in memory and puts it in place through a temporary file and a rename, so
// that a crash or a full disk never leaves a cut file behind.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "learner/phrase_stats_file.h"

namespace {

constexpr int kPlayerPhrases = 500;

// A character with 500 scored player phrases and its statistics file in a scratch directory.
struct Scene {
  std::string directory;
  std::string path;
  KivCharacter character;
  std::vector<std::unique_ptr<KivPhrase>> phrases;

  Scene() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivbench-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) directory = pattern;
    path = directory + "/maria.stat";
    character.setName("maria");
    character.setStatFile(path.c_str());
    for (int i = 1; i <= kPlayerPhrases; ++i) {
      auto phrase = std::make_unique<KivPhrase>();
      std::string code = "u" + std::to_string(i);
      std::string label = "maria-" + code;
      phrase->setSpeakerType(code.data());
      phrase->setLabel(label.data());
      phrase->set(("Buenos dias, senora Garcia, como esta usted hoy " + std::to_string(i)).c_str());
      for (int attempt = 0; attempt < i % 4; ++attempt)
        phrase->setScore(4000 + (i * 37 + attempt * 911) % 6000);
      character.addPhrase(phrase.get());
      phrases.push_back(std::move(phrase));
    }
    kiv::state().currentCharacter = &character;
  }

  ~Scene() {
    kiv::state().currentCharacter = nullptr;
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
  }
};

Scene& scene() {
  static Scene instance;
  return instance;
}

// The library's rewrite: format the whole file, write it to a temporary file, rename it over.
void BM_RewritePhraseStatistics(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) KivSavePhraseStatistics();
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations()) *
      static_cast<std::int64_t>(kiv::learner::formatPhraseStatistics(s.character).size()));
}
BENCHMARK(BM_RewritePhraseStatistics);

// Baseline: the same bytes, already formatted, written over the file with one fwrite.
void BM_PlainFwriteOfTheSameBytes(benchmark::State& state) {
  Scene& s = scene();
  const std::string bytes = kiv::learner::formatPhraseStatistics(s.character);
  for (auto _ : state) {
    std::FILE* file = std::fopen(s.path.c_str(), "w");
    if (file == nullptr) {
      state.SkipWithError("cannot open the statistics file");
      break;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainFwriteOfTheSameBytes);

// Both in turn, one of each per iteration, so that a busy machine or disk slows both alike;
// reports the rewrite's time as a multiple of the plain write's ("ratio", wall clock).
void BM_RewriteAgainstPlainWriteInTurn(benchmark::State& state) {
  Scene& s = scene();
  const std::string bytes = kiv::learner::formatPhraseStatistics(s.character);
  using Clock = std::chrono::steady_clock;
  Clock::duration rewrite{};
  Clock::duration plain{};
  for (auto _ : state) {
    const auto start = Clock::now();
    KivSavePhraseStatistics();
    const auto middle = Clock::now();
    std::FILE* file = std::fopen(s.path.c_str(), "w");
    if (file == nullptr) {
      state.SkipWithError("cannot open the statistics file");
      break;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const auto end = Clock::now();
    rewrite += middle - start;
    plain += end - middle;
  }
  if (plain.count() > 0) {
    state.counters["ratio"] = static_cast<double>(rewrite.count()) / static_cast<double>(plain.count());
  }
}
BENCHMARK(BM_RewriteAgainstPlainWriteInTurn);

// The formatting alone, for the share it takes of the rewrite.
void BM_FormatPhraseStatistics(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) benchmark::DoNotOptimize(kiv::learner::formatPhraseStatistics(s.character));
}
BENCHMARK(BM_FormatPhraseStatistics);

}  // namespace
