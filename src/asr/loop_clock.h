#ifndef KIV_ASR_LOOP_CLOCK_H
#define KIV_ASR_LOOP_CLOCK_H

// The millisecond tick the recognition loop's skip rule reads: the platform's tick, unless a
// test puts a clock of its own in place to step time exactly.

#include <cstdint>

namespace kiv::asr {

using TickSource = std::uint32_t (*)();

std::uint32_t loopTick();
// Null restores the platform's tick.
void setLoopTickSource(TickSource source);

}  // namespace kiv::asr

#endif
