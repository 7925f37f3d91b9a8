// What telling telephone-band speech from wideband speech, and filling its empty band, add to
// every decode, against copying the utterance (the least the decoder does with it: it copies
// and dithers each one). Three seconds of speech-like tones at 16 kHz: wideband (with a partial
// at 5 kHz) and telephone band (nothing above 3.3 kHz).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "telephone_band.h"

namespace {

constexpr int kRate = 16000;

std::vector<std::int16_t> speechLike(bool wideband) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(3 * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 3000 * std::sin(2 * M_PI * 220 * t) + 1500 * std::sin(2 * M_PI * 1300 * t) +
               600 * std::sin(2 * M_PI * 3300 * t);
    if (wideband) v += 300 * std::sin(2 * M_PI * 5000 * t);
    // Faded in and out over 50 ms, as speech is: an abrupt edge would splash over every band.
    const double edge = std::min(t, 3.0 - t);
    if (edge < 0.05) v *= 0.5 - 0.5 * std::cos(M_PI * edge / 0.05);
    s[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return s;
}

void BM_CopyThreeSeconds(benchmark::State& state) {
  const std::vector<std::int16_t> speech = speechLike(true);
  for (auto _ : state) {
    std::vector<std::int16_t> copy(speech);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyThreeSeconds)->Unit(benchmark::kMicrosecond);

void BM_TellTheBand(benchmark::State& state) {
  const std::vector<std::int16_t> speech = speechLike(state.range(0) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kiv::engine::isTelephoneBand(speech.data(), speech.size(), kRate));
  }
}
BENCHMARK(BM_TellTheBand)->Arg(1)->Arg(0)->ArgName("wideband")->Unit(benchmark::kMicrosecond);

void BM_FillTheGap(benchmark::State& state) {
  const std::vector<std::int16_t> speech = speechLike(false);
  for (auto _ : state) {
    std::vector<std::int16_t> filled(speech);
    kiv::engine::fillTelephoneGap(&filled, kRate);
    benchmark::DoNotOptimize(filled.data());
  }
}
BENCHMARK(BM_FillTheGap)->Unit(benchmark::kMicrosecond);

}  // namespace
