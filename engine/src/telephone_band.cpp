#include "telephone_band.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv::engine {
namespace {

// The gap is filled from just above the telephone band's top (4 kHz).
constexpr double kGapFromHz = 4100.0;
// The band measured for emptiness starts a little above the telephone band, past the filter's
// transition, so that speech just under 4 kHz does not count.
constexpr double kMeasuredFromHz = 4400.0;
constexpr int kTaps = 129;

// A linear-phase high-pass filter (windowed sinc, Blackman window) passing above cutoffHz.
std::vector<double> highPass(double cutoffHz, int sampleRate) {
  std::vector<double> taps(kTaps);
  const double fc = cutoffHz / sampleRate;
  const int middle = kTaps / 2;
  double sum = 0;
  for (int n = 0; n < kTaps; ++n) {
    const int k = n - middle;
    const double sinc = k == 0 ? 2 * fc : std::sin(2 * std::numbers::pi * fc * k) / (std::numbers::pi * k);
    const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * n / (kTaps - 1)) +
                     0.08 * std::cos(4 * std::numbers::pi * n / (kTaps - 1));
    taps[static_cast<std::size_t>(n)] = sinc * w;
    sum += sinc * w;
  }
  for (double& t : taps) t = -t / sum;
  taps[static_cast<std::size_t>(middle)] += 1.0;
  return taps;
}

template <typename Sample>
std::vector<double> filtered(const Sample* x, std::size_t count, const std::vector<double>& taps) {
  std::vector<double> y(count, 0.0);
  const std::size_t middle = taps.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    double acc = 0;
    for (std::size_t t = 0; t < taps.size(); ++t) {
      const std::size_t j = i + t;  // index into x shifted by middle
      if (j < middle || j - middle >= count) continue;
      acc += taps[t] * static_cast<double>(x[j - middle]);
    }
    y[i] = acc;
  }
  return y;
}

}  // namespace

bool isTelephoneBand(const std::int16_t* samples, std::size_t count, int sampleRate) {
  if (samples == nullptr || count == 0 || sampleRate <= 2 * kMeasuredFromHz) return false;
  const std::vector<double> high = filtered(samples, count, highPass(kMeasuredFromHz, sampleRate));
  double total = 0;
  double above = 0;
  for (std::size_t i = 0; i < count; ++i) {
    total += static_cast<double>(samples[i]) * samples[i];
    above += high[i] * high[i];
  }
  if (total <= 0) return false;
  const double db = 10 * std::log10(std::max(above, 1e-12) / total);
  return db <= kEmptyBandDb;
}

void fillTelephoneGap(std::vector<std::int16_t>* samples, int sampleRate) {
  const std::size_t count = samples->size();
  const auto shift = static_cast<std::size_t>(sampleRate / 100);
  const auto window = static_cast<std::size_t>(sampleRate * 0.025);
  if (count < window || shift == 0) return;
  // The speech's level: its loudest 25 ms frame, every 10 ms.
  double loudest = 0;
  for (std::size_t begin = 0; begin + window <= count; begin += shift) {
    double power = 0;
    for (std::size_t i = begin; i < begin + window; ++i)
      power += static_cast<double>((*samples)[i]) * (*samples)[i];
    loudest = std::max(loudest, power / static_cast<double>(window));
  }
  // White noise from a fixed seed, kept to the gap, at kGapFloorDb under that level.
  std::vector<double> white(count);
  std::uint32_t state = 0x2545F491U;
  for (double& w : white) {
    state ^= state << 13;  // xorshift32
    state ^= state >> 17;
    state ^= state << 5;
    w = static_cast<double>(state) / 4294967296.0 - 0.5;
  }
  const std::vector<double> noise = filtered(white.data(), count, highPass(kGapFromHz, sampleRate));
  double noisePower = 0;
  for (const double n : noise) noisePower += n * n;
  if (noisePower <= 0 || loudest <= 0) return;
  const double gain =
      std::sqrt(loudest / (noisePower / static_cast<double>(count))) * std::pow(10.0, kGapFloorDb / 20);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = static_cast<double>((*samples)[i]) + noise[i] * gain;
    (*samples)[i] = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
  }
}

}  // namespace kiv::engine
