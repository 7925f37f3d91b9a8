#ifndef KIV_AUDIOIN_PACER_H
#define KIV_AUDIOIN_PACER_H

#include <chrono>
#include <cstdint>

namespace kiv::audioin {

// The arithmetic of playing samples in real time, `speed` times faster: how many samples are
// due at a moment, and from which moment on a number of them is due. Keeps no clock itself.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  Pacer(std::uint32_t rate, double speed) : samplesPerSecond_(rate * speed) {}

  // Counting starts again from zero at `now`.
  void restart(Clock::time_point now) { start_ = now; }

  // Samples due from the restart until `now`.
  std::uint64_t dueAt(Clock::time_point now) const;

  // The first moment at which `samples` samples are due.
  Clock::time_point whenDue(std::uint64_t samples) const;

 private:
  double samplesPerSecond_;
  Clock::time_point start_{};
};

}  // namespace kiv::audioin

#endif
