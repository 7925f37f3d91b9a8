// Rewriting a character's phrase statistics file, as the result evaluation does after every
// scored answer, against the baseline of writing the same bytes with one fwrite. The rewrite
// builds the file in memory and puts it in place through a temporary file and a rename, so
// that a crash or a full disk never leaves a cut file behind.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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
#include "paired.h"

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
bool writePlain(benchmark::State& state, const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    state.SkipWithError("cannot open the statistics file");
    return false;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return true;
}

void BM_PlainFwriteOfTheSameBytes(benchmark::State& state) {
  Scene& s = scene();
  const std::string bytes = kiv::learner::formatPhraseStatistics(s.character);
  for (auto _ : state) {
    if (!writePlain(state, s.path, bytes)) break;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainFwriteOfTheSameBytes);

// Both in turn (bench/paired.h), so that a busy machine or disk slows both alike; "ratio" is
// the rewrite's time over the plain write's.
void BM_RewriteAgainstPlainWriteInTurn(benchmark::State& state) {
  Scene& s = scene();
  const std::string bytes = kiv::learner::formatPhraseStatistics(s.character);
  kiv::bench::runPaired(
      state, 1.0, [] { KivSavePhraseStatistics(); }, [&] { writePlain(state, s.path, bytes); });
}
BENCHMARK(BM_RewriteAgainstPlainWriteInTurn);

// The formatting alone, for the share it takes of the rewrite.
void BM_FormatPhraseStatistics(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) benchmark::DoNotOptimize(kiv::learner::formatPhraseStatistics(s.character));
}
BENCHMARK(BM_FormatPhraseStatistics);

}  // namespace
