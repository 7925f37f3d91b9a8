// Drill decoding as the word list grows: 100, 1,000 and 5,000 made-up Spanish words (two and
// three open syllables, every list the first words of the next), each one rule under the
// list's label, as a classroom drill has them. Twenty of the first hundred words are spoken by
// espeak-ng (tests/support) and decoded against each list, by our decoder (two entries asked
// for, as a drill does) and by PocketSphinx called directly over the same grammar (the
// baseline, engine/baseline, given the same speech span that ours decodes, so that the ratio
// shows what ours does beyond the one search), in turn on every utterance. Counters: ratio (ours / plain over
// the whole run), the p50 and p95 of each one's decode time per utterance, and how many of
// ours came out right on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pocketsphinx_baseline.h"
#include "pocketsphinx_decoder.h"
#include "recognition_corpus.h"
#include "support/recognition_context.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSpokenWords = 20;

struct ListSetup {
  std::unique_ptr<kiv::engine::PocketSphinxDecoder> ours;
  std::unique_ptr<kiv::engine::PlainPocketSphinx> plain;
};

const std::vector<kiv::bench::Utterance>& spoken() {
  static const std::vector<kiv::bench::Utterance> utterances = [] {
    const std::vector<std::string> words = kiv::bench::madeUpWords(100);
    std::vector<kiv::bench::Utterance> made;
    for (std::size_t i = 0; i < kSpokenWords; ++i) {
      kiv::bench::Utterance u;
      u.answer = static_cast<int>(i * 5);
      u.text = words[i * 5];
      u.voice = i % 2 == 0 ? "es" : "es-419";
      u.wordsPerMinute = 140;
      made.push_back(u);
    }
    std::string error;
    if (!kiv::bench::speakUtterances(&made, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return made;
  }();
  return utterances;
}

ListSetup* listOf(std::size_t words) {
  static std::map<std::size_t, std::unique_ptr<ListSetup>> made;
  auto& slot = made[words];
  if (slot) return slot.get();
  slot = std::make_unique<ListSetup>();
  const kiv::engine::ContextGraph context = kiv::test::wordListContext(kiv::bench::madeUpWords(words));
  kiv::engine::PocketSphinxSettings settings;
  settings.modelDirectory = kiv::bench::acousticModelDirectory();
  settings.phoneModel = kiv::bench::phoneLanguageModel();
  std::string error;
  slot->ours = kiv::engine::PocketSphinxDecoder::create(settings, &error);
  if (!slot->ours || !slot->ours->load(context, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  slot->plain = kiv::engine::PlainPocketSphinx::create(settings, context, &error);
  if (!slot->plain) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return slot.get();
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double quantile(std::vector<double> values, std::size_t percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

void Alternating_DrillAgainstPlainPocketSphinx(benchmark::State& state) {
  const std::vector<kiv::bench::Utterance>& utterances = spoken();
  ListSetup* s = listOf(static_cast<std::size_t>(state.range(0)));
  // The first decode of each builds the search; neither pays it inside the timings.
  s->ours->decode(utterances[0].samples.data(), utterances[0].samples.size(), 2);
  s->plain->decode(utterances[0].samples.data(), utterances[0].samples.size(), 1);
  std::vector<double> oursTimes;
  std::vector<double> plainTimes;
  int right = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const kiv::bench::Utterance& u = utterances[i % utterances.size()];
    auto runOurs = [&] {
      const auto t0 = Clock::now();
      const std::vector<kiv::engine::Hypothesis> result =
          s->ours->decode(u.samples.data(), u.samples.size(), 2);
      oursTimes.push_back(seconds(Clock::now() - t0));
      if (!result.empty() && result.front().rule == u.answer) ++right;
    };
    const kiv::engine::SampleSpan span =
        kiv::engine::decodedSpan(u.samples.data(), u.samples.size(), 16000, true);
    auto runPlain = [&] {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(s->plain->decode(u.samples.data() + span.begin, span.end - span.begin, 1));
      plainTimes.push_back(seconds(Clock::now() - t0));
    };
    if (i % 2 == 0) {
      runOurs();
      runPlain();
    } else {
      runPlain();
      runOurs();
    }
    ++i;
  }
  double oursTotal = 0;
  double plainTotal = 0;
  for (double t : oursTimes) oursTotal += t;
  for (double t : plainTimes) plainTotal += t;
  state.counters["ratio"] = plainTotal > 0 ? oursTotal / plainTotal : 0;
  state.counters["ours_p50_ms"] = 1000 * quantile(oursTimes, 50);
  state.counters["ours_p95_ms"] = 1000 * quantile(oursTimes, 95);
  state.counters["plain_p50_ms"] = 1000 * quantile(plainTimes, 50);
  state.counters["plain_p95_ms"] = 1000 * quantile(plainTimes, 95);
  state.counters["right"] = right;
}

// One pass over the spoken words per run.
BENCHMARK(Alternating_DrillAgainstPlainPocketSphinx)
    ->ArgName("words")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(kSpokenWords)
    ->Unit(benchmark::kMillisecond);

}  // namespace
