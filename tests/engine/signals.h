#ifndef KIV_TESTS_ENGINE_SIGNALS_H
#define KIV_TESTS_ENGINE_SIGNALS_H

// Synthetic signals for the front end: tone bursts, silence and noise at a chosen level.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace kiv::test {

// dB relative to full scale of a sine's RMS, to its amplitude.
inline double sineAmplitude(double rmsDb) { return 32768.0 * std::sqrt(2.0) * std::pow(10.0, rmsDb / 20.0); }

class SignalBuilder {
 public:
  explicit SignalBuilder(int rate = 16000) : rate_(rate) {}

  SignalBuilder& tone(int ms, double rmsDb, double hz = 440.0) {
    const double amplitude = sineAmplitude(rmsDb);
    for (int i = 0; i < samples(ms); ++i) {
      const double v = amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(phase_++) / rate_);
      push(v);
    }
    return *this;
  }

  SignalBuilder& silence(int ms) {
    samples_.insert(samples_.end(), static_cast<std::size_t>(samples(ms)), 0);
    return *this;
  }

  // White noise with the given RMS level.
  SignalBuilder& noise(int ms, double rmsDb) {
    std::normal_distribution<double> gauss(0.0, 32768.0 * std::pow(10.0, rmsDb / 20.0));
    for (int i = 0; i < samples(ms); ++i) push(gauss(random_));
    return *this;
  }

  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  int samples(int ms) const { return rate_ * ms / 1000; }
  void push(double v) {
    samples_.push_back(static_cast<std::int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v)))));
  }

  int rate_;
  long phase_ = 0;
  std::mt19937 random_{7};
  std::vector<std::int16_t> samples_;
};

}  // namespace kiv::test

#endif
