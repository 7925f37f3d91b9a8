/*
 * Paces reads against a clock. start sets the time origin and zeroes the delivered count; read
 * sleeps until enough samples beyond that count are due, then has the subclass produce them. stop
 * wakes a sleeping read, which returns OK with no samples.
 */
#include "paced_source.h"

#include <algorithm>

namespace kiv::audioin {

PacedSource::PacedSource(std::uint32_t rate, double speed) : rate_(rate), pacer_(rate, speed) {}

LhsAudioInStatus PacedSource::start() {
  const std::lock_guard lock(mutex_);
  stopping_ = false;
  pacer_.restart(Pacer::Clock::now());
  delivered_ = 0;
  return LHS_AUDIOIN_OK;
}

void PacedSource::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

LhsAudioInStatus PacedSource::read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                                   std::int32_t& audioStatus) {
  count = 0;
  audioStatus = LHS_AUDIO_SAMPLES;
  std::unique_lock lock(mutex_);
  // Wait for a whole request, but never for more than a tenth of a second of audio.
  const std::uint64_t wanted = std::max<std::uint64_t>(1, std::min<std::uint64_t>(capacity, rate_ / 10));
  std::uint64_t due = 0;
  for (;;) {
    if (stopping_ || capacity == 0) return LHS_AUDIOIN_OK;
    const std::uint64_t total = pacer_.dueAt(Pacer::Clock::now());
    due = total > delivered_ ? total - delivered_ : 0;
    if (due >= wanted) break;
    // The wait releases the mutex, so stop can get in; the loop then checks everything again,
    // which also covers spurious wakeups.
    wake_.wait_until(lock, pacer_.whenDue(delivered_ + wanted));
  }
  // A late reader gets the backlog too: with 5000 due and room for 8000, it receives 5000, not
  // just the 1600 wanted at 16000 Hz.
  const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(due, capacity));
  const LhsAudioInStatus status = produce(samples, n);
  if (status != LHS_AUDIOIN_OK) return status;
  // Counted only after success, so samples of a failed produce remain due.
  delivered_ += n;
  count = n;
  return LHS_AUDIOIN_OK;
}

}  // namespace kiv::audioin
