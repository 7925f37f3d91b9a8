#ifndef KIV_PLATFORM_CLOCK_H
#define KIV_PLATFORM_CLOCK_H

#include <cstdint>

namespace kiv::platform {

// A millisecond tick that only moves forward; it wraps like a 32-bit counter, so compare
// two readings by their unsigned difference.
std::uint32_t tickMilliseconds();

void sleepMilliseconds(unsigned milliseconds);

}  // namespace kiv::platform

#endif
