/*
 * Keeps the failure points in process-wide atomics, which threads may set and read at the same
 * time.
 */
#include "platform/fault_injection.h"

#include <atomic>

namespace kiv::platform::faults {
namespace {
std::atomic<long> g_writeBudget{-1};
std::atomic<int> g_directoryFailures{0};
}  // namespace

void setWriteBudget(long bytes) { g_writeBudget = bytes; }
long writeBudget() { return g_writeBudget; }
void failDirectoryCreations(int count) { g_directoryFailures = count; }
void reset() {
  g_writeBudget = -1;
  g_directoryFailures = 0;
}

bool consumeDirectoryFailure() {
  int left = g_directoryFailures.load();
  while (left > 0) {
    // A failed exchange reloads left, so callers racing for the last failure cannot both consume
    // it.
    if (g_directoryFailures.compare_exchange_weak(left, left - 1)) return true;
  }
  return false;
}

}  // namespace kiv::platform::faults
