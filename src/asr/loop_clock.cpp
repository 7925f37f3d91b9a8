/*
 * Returns a millisecond tick from a replaceable function held in one atomic pointer, or from the
 * platform's clock while that pointer is null.
 */
#include "asr/loop_clock.h"

#include <atomic>

#include "platform/clock.h"

namespace kiv::asr {
namespace {

std::atomic<TickSource> g_source{nullptr};

}  // namespace

std::uint32_t loopTick() {
  // Loaded once, so the null test and the call use the same pointer even if another thread changes
  // it between them.
  const TickSource source = g_source.load(std::memory_order_acquire);
  return source != nullptr ? source() : platform::tickMilliseconds();
}

void setLoopTickSource(TickSource source) { g_source.store(source, std::memory_order_release); }

}  // namespace kiv::asr
