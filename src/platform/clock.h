#ifndef KIV_PLATFORM_CLOCK_H
#define KIV_PLATFORM_CLOCK_H

#include <cstdint>

namespace kiv::platform {

// A millisecond tick that only moves forward; it wraps like a 32-bit counter, so compare
// two readings by their unsigned difference.
std::uint32_t tickMilliseconds();

void sleepMilliseconds(unsigned milliseconds);

// The wall clock: seconds since 1970-01-01 00:00 UTC. Unlike the tick it may jump when the
// system's clock is set; it dates what outlives the process, such as a word's next review.
std::int64_t secondsSinceEpoch();

}  // namespace kiv::platform

#endif
