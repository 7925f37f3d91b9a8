// The PocketSphinx decoder against PocketSphinx called directly with the same settings and
// the same grammar (engine/baseline), on the same synthesised answers and strangers
// (recognition_corpus.h). Each iteration decodes one utterance with both, in turn, and the
// counters give the ratio of their times (ours / plain; cpu_ratio the same for processor
// time, since ours runs its phone loop on a second thread), each one's real-time factor, and
// the latency of ours, for answers and for strangers apart: the decode time per utterance,
// which is the time from the end of the trailing silence (when the front end hands the
// utterance over) to the result. A doubtful result of at least the runner-up floor also
// gets its runner-up.
//   entries: n-best entries asked for (the plain run walks its n-best list as far);
//   span 0: the plain run gets the utterance as delivered (lead-in and trailing silence);
//   span 1: it gets the same speech span that ours decodes, so the ratio shows only the
//   confidence work (phone loop, evidence, rule matching).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pocketsphinx_baseline.h"
#include "pocketsphinx_decoder.h"
#include "recognition_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
  kiv::bench::Corpus corpus;
  std::unique_ptr<kiv::engine::PocketSphinxDecoder> ours;
  std::unique_ptr<kiv::engine::PlainPocketSphinx> plain;
};

Setup* setup() {
  static Setup* s = [] {
    auto* made = new Setup;
    std::string error;
    if (!kiv::bench::buildCorpus({"es", "es-419"}, {130, 160}, &made->corpus, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    kiv::engine::PocketSphinxSettings settings;
    settings.modelDirectory = kiv::bench::acousticModelDirectory();
    settings.phoneModel = kiv::bench::phoneLanguageModel();
    made->ours = kiv::engine::PocketSphinxDecoder::create(settings, &error);
    if (!made->ours || !made->ours->load(made->corpus.context, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    made->plain = kiv::engine::PlainPocketSphinx::create(settings, made->corpus.context, &error);
    if (!made->plain) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return made;
  }();
  return s;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Alternating_DecodeAgainstPlainPocketSphinx(benchmark::State& state) {
  Setup* s = setup();
  const auto entries = static_cast<std::size_t>(state.range(0));
  const bool sameSpan = state.range(1) != 0;
  double oursTime = 0;
  double plainTime = 0;
  double oursCpu = 0;
  double plainCpu = 0;
  double audio = 0;
  std::vector<double> answerLatencies;
  std::vector<double> strangerLatencies;
  std::size_t i = 0;
  for (auto _ : state) {
    const kiv::bench::Utterance& u = s->corpus.utterances[i % s->corpus.utterances.size()];
    const std::int16_t* samples = u.samples.data();
    std::size_t count = u.samples.size();
    kiv::engine::SampleSpan span{0, count};
    if (sameSpan) span = kiv::engine::decodedSpan(samples, count, 16000);
    auto runOurs = [&] {
      const auto t0 = Clock::now();
      const std::clock_t c0 = std::clock();
      benchmark::DoNotOptimize(s->ours->decode(samples, count, entries));
      oursCpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
      const double t = seconds(Clock::now() - t0);
      oursTime += t;
      (u.answer >= 0 ? answerLatencies : strangerLatencies).push_back(t);
    };
    auto runPlain = [&] {
      const auto t0 = Clock::now();
      const std::clock_t c0 = std::clock();
      benchmark::DoNotOptimize(s->plain->decode(samples + span.begin, span.end - span.begin, entries));
      plainCpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
      plainTime += seconds(Clock::now() - t0);
    };
    if (i % 2 == 0) {
      runOurs();
      runPlain();
    } else {
      runPlain();
      runOurs();
    }
    audio += static_cast<double>(count) / 16000.0;
    ++i;
  }
  state.counters["ratio"] = plainTime > 0 ? oursTime / plainTime : 0;
  state.counters["cpu_ratio"] = plainCpu > 0 ? oursCpu / plainCpu : 0;
  state.counters["ours_xRT"] = audio > 0 ? oursTime / audio : 0;
  state.counters["plain_xRT"] = audio > 0 ? plainTime / audio : 0;
  for (auto* latencies : {&answerLatencies, &strangerLatencies}) {
    if (latencies->empty()) continue;
    std::sort(latencies->begin(), latencies->end());
    const std::string kind = latencies == &answerLatencies ? "answer" : "stranger";
    state.counters[kind + "_p50_ms"] = 1000 * (*latencies)[latencies->size() / 2];
    state.counters[kind + "_p95_ms"] = 1000 * (*latencies)[latencies->size() * 95 / 100];
    state.counters[kind + "_max_ms"] = 1000 * latencies->back();
  }
}

// One pass over the whole corpus (80 utterances) per run, so that every utterance counts.
BENCHMARK(Alternating_DecodeAgainstPlainPocketSphinx)
    ->ArgNames({"entries", "span"})
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({1, 1})
    ->Args({5, 1})
    ->Iterations(80)
    ->Unit(benchmark::kMillisecond);

}  // namespace
