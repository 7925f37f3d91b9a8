#include "telephone_band.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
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

// One output sample of a filter over x (zero outside it).
template <typename Sample>
double filteredAt(const Sample* x, std::size_t count, const std::vector<double>& taps, std::size_t i) {
  const std::size_t middle = taps.size() / 2;
  const std::size_t first = i < middle ? middle - i : 0;
  const std::size_t end = std::min(taps.size(), count + middle - i);
  double acc = 0;
  for (std::size_t t = first; t < end; ++t) acc += taps[t] * static_cast<double>(x[i + t - middle]);
  return acc;
}

// White noise kept to the gap, with an RMS of 1, kNoisePeriod samples that the fill repeats: a
// floor needs no longer period, and the filter then runs once per rate, not once per utterance.
constexpr std::size_t kNoisePeriod = 16384;

const std::vector<double>& gapNoise(int sampleRate) {
  static std::mutex lock;
  static std::map<int, std::vector<double>> byRate;
  const std::lock_guard<std::mutex> hold(lock);
  std::vector<double>& noise = byRate[sampleRate];
  if (!noise.empty()) return noise;
  std::vector<double> white(kNoisePeriod);
  std::uint32_t state = 0x2545F491U;
  for (double& w : white) {
    state ^= state << 13;  // xorshift32
    state ^= state >> 17;
    state ^= state << 5;
    w = static_cast<double>(state) / 4294967296.0 - 0.5;
  }
  const std::vector<double> taps = highPass(kGapFromHz, sampleRate);
  noise.resize(kNoisePeriod);
  double power = 0;
  for (std::size_t i = 0; i < kNoisePeriod; ++i) {
    noise[i] = filteredAt(white.data(), kNoisePeriod, taps, i);
    power += noise[i] * noise[i];
  }
  const double rms = std::sqrt(power / static_cast<double>(kNoisePeriod));
  for (double& n : noise) n /= rms;
  return noise;
}

}  // namespace

bool isTelephoneBand(const std::int16_t* samples, std::size_t count, int sampleRate) {
  if (samples == nullptr || count == 0 || sampleRate <= 2 * kMeasuredFromHz) return false;
  double total = 0;
  for (std::size_t i = 0; i < count; ++i) total += static_cast<double>(samples[i]) * samples[i];
  if (total <= 0) return false;
  // Every other sample of the band above is enough to weigh its energy; wideband speech passes
  // the limit within its first sounds, so the whole utterance is filtered only when it is
  // telephone speech.
  const double limit = total * std::pow(10.0, kEmptyBandDb / 10);
  const std::vector<double> taps = highPass(kMeasuredFromHz, sampleRate);
  constexpr std::size_t kStep = 2;
  double above = 0;
  for (std::size_t i = 0; i < count; i += kStep) {
    const double y = filteredAt(samples, count, taps, i);
    above += y * y * kStep;
    if (above > limit) return false;
  }
  return true;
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
  if (loudest <= 0) return;
  const std::vector<double>& noise = gapNoise(sampleRate);
  const double gain = std::sqrt(loudest) * std::pow(10.0, kGapFloorDb / 20);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = static_cast<double>((*samples)[i]) + noise[i % kNoisePeriod] * gain;
    (*samples)[i] = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
  }
}

}  // namespace kiv::engine
