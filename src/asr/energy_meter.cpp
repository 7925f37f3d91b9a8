/*
 * Keeps one engine handle packed in a single atomic word, so a reader on another thread sees
 * either a whole handle or 0, which means no source.
 */
#include "asr/energy_meter.h"

#include <atomic>
#include <cstdint>

namespace kiv::asr {
namespace {

std::atomic<std::uint64_t>& source() {
  static std::atomic<std::uint64_t> handle{0};
  return handle;
}

std::uint64_t packed(const LhsHandle& h) { return (static_cast<std::uint64_t>(h.word0) << 32) | h.word1; }

}  // namespace

double energyLevelOf(const LhsHandle& fx) {
  std::int32_t level = 0;
  if (lhs_asrFxGetEnergyLevel(fx, &level) != 0) return 0.0;
  // Not clamped: -7200 gives 0, -2700 gives 4500 / 9000 = 0.5, and 2700 gives 1.1.
  return (static_cast<double>(level) + 7200.0) / 9000.0;
}

void publishEnergySource(const LhsHandle& fx) { source().store(packed(fx)); }

void withdrawEnergySource(const LhsHandle& fx) {
  std::uint64_t expected = packed(fx);
  // Swaps in 0 only while this handle is still the published one, so a late withdrawal leaves a
  // newer source in place.
  if (expected != 0) source().compare_exchange_strong(expected, 0);
}

double publishedEnergyLevel() {
  const std::uint64_t word = source().load();
  if (word == 0) return 0.0;
  return energyLevelOf(LhsHandle{static_cast<std::uint32_t>(word >> 32), static_cast<std::uint32_t>(word)});
}

}  // namespace kiv::asr
