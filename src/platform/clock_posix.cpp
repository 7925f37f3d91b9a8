/*
 * Implements the clock for POSIX systems, with the monotonic clock behind the tick and the
 * realtime clock behind dates.
 */
#ifndef _WIN32

#include <time.h>

#include "platform/clock.h"

namespace kiv::platform {

std::uint32_t tickMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so the tick wraps about every 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

std::int64_t secondsSinceEpoch() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

void sleepMilliseconds(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000u),
                static_cast<long>(milliseconds % 1000u) * 1000000L};
  // An interrupted nanosleep leaves the unslept time in wait, so the next round sleeps only the
  // rest.
  while (::nanosleep(&wait, &wait) != 0) {
  }
}

}  // namespace kiv::platform

#endif
