#include "pacer.h"

#include <cmath>

namespace kiv::audioin {

std::uint64_t Pacer::dueAt(Clock::time_point now) const {
  if (now <= start_) return 0;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  return static_cast<std::uint64_t>(std::floor(seconds * samplesPerSecond_));
}

Pacer::Clock::time_point Pacer::whenDue(std::uint64_t samples) const {
  // One microsecond more than the exact moment, so that rounding never leaves the last
  // sample a hair short of due.
  const double nanoseconds = std::ceil(static_cast<double>(samples) * 1e9 / samplesPerSecond_) + 1000.0;
  return start_ +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::nano>(nanoseconds));
}

}  // namespace kiv::audioin
