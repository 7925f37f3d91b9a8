/*
 * Carries audio from a device callback to a reader thread through a ring of mono samples, with a
 * lock-free path for the callback. The callback advances written_ and the reader advances taken_;
 * their difference is what the ring holds. The reader moves that into pending_, converted to the
 * opened rate, and serves its requests from there. Lost samples are passed on as flags, which a
 * read turns into an audio status. There must be only one pushing thread and one reading thread.
 */
#include "capture_buffer.h"

#include <algorithm>
#include <cmath>

namespace kiv::audioin {

CaptureBuffer::CaptureBuffer(std::uint32_t deviceRate, int channels, std::uint32_t rate, double seconds,
                             std::chrono::milliseconds stallLimit)
    : deviceRate_(deviceRate), rate_(rate), channels_(std::max(1, channels)), stallLimit_(stallLimit) {
  // At 48000 Hz and 2 seconds this is 96000 samples. The minimum of 1 keeps the modulo by the ring
  // size from dividing by zero.
  ring_.resize(std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(deviceRate * seconds))));
  if (deviceRate != rate) resampler_ = std::make_unique<Resampler>(deviceRate, rate);
  lastPush_ = Clock::now().time_since_epoch().count();
}

void CaptureBuffer::reset() {
  const std::lock_guard lock(mutex_);
  written_ = 0;
  taken_ = 0;
  fifoOverrun_ = false;
  hardwareOverrun_ = false;
  interrupted_ = false;
  pending_.clear();
  pendingPosition_ = 0;
  // Counts the stall time from this start, not from the last push of an earlier capture.
  lastPush_ = Clock::now().time_since_epoch().count();
  // A fresh converter, so that nothing of the last capture leaks into this one.
  if (resampler_ != nullptr) resampler_ = std::make_unique<Resampler>(deviceRate_, rate_);
}

void CaptureBuffer::push(const std::int16_t* frames, std::size_t frameCount, bool deviceOverflowed) {
  if (deviceOverflowed) hardwareOverrun_.store(true, std::memory_order_relaxed);
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  const std::uint64_t taken = taken_.load(std::memory_order_acquire);
  // When the ring is too full, the newest frames are dropped. With 96000 places and 95900 taken, a
  // push of 480 frames stores 100, loses 380 and sets fifoOverrun_.
  const std::size_t room = ring_.size() - static_cast<std::size_t>(written - taken);
  const std::size_t n = std::min(room, frameCount);
  for (std::size_t f = 0; f < n; ++f) {
    int sum = 0;
    for (int c = 0; c < channels_; ++c)
      sum += frames[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)];
    ring_[static_cast<std::size_t>((written + f) % ring_.size())] =
        static_cast<std::int16_t>(sum / channels_);
  }
  // Released only after the samples are stored, so a reader that sees the new count also sees the
  // samples.
  written_.store(written + n, std::memory_order_release);
  if (n < frameCount) fifoOverrun_.store(true, std::memory_order_release);
  lastPush_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  wake_.notify_one();  // without the mutex: a wake-up lost here costs the reader one 10 ms slice
}

void CaptureBuffer::interrupt() {
  // Stays set until reset, so later reads do not wait either.
  interrupted_ = true;
  wake_.notify_all();
}

void CaptureBuffer::drainRing() {
  const std::uint64_t taken = taken_.load(std::memory_order_relaxed);
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  if (written == taken) return;
  if (pendingPosition_ == pending_.size()) {
    pending_.clear();
    pendingPosition_ = 0;
  }
  raw_.clear();
  for (std::uint64_t i = taken; i < written; ++i) {
    raw_.push_back(static_cast<float>(ring_[static_cast<std::size_t>(i % ring_.size())]) / 32768.0f);
  }
  // Only now may the callback overwrite these places, as they have been copied to raw_.
  taken_.store(written, std::memory_order_release);
  if (resampler_ != nullptr) {
    resampler_->process(raw_.data(), raw_.size(), false, pending_);
  } else {
    pending_.insert(pending_.end(), raw_.begin(), raw_.end());
  }
}

std::size_t CaptureBuffer::ready() const { return pending_.size() - pendingPosition_; }

LhsAudioInStatus CaptureBuffer::read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                                     std::int32_t& audioStatus) {
  count = 0;
  audioStatus = LHS_AUDIO_SAMPLES;
  std::unique_lock lock(mutex_);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(100);
  for (;;) {
    drainRing();
    const Clock::time_point now = Clock::now();
    if (ready() >= capacity || now >= deadline || interrupted_ || fifoOverrun_ || hardwareOverrun_) break;
    // Sleeps at most 10 ms at a time because push and interrupt notify without the mutex, so a
    // notification can be missed.
    wake_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)));
  }
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(ready(), capacity));
  floatToShort(pending_.data() + pendingPosition_, samples, n);
  pendingPosition_ += n;
  count = n;
  // Reports one loss per read. If both flags are set, the FIFO flag stays for the next read, which
  // then returns without waiting.
  if (hardwareOverrun_.exchange(false)) {
    audioStatus = LHS_AUDIO_HARDWARE_OVERRUN;
  } else if (fifoOverrun_.exchange(false)) {
    audioStatus = LHS_AUDIO_FIFO_OVERRUN;
  } else if (n == 0 && !interrupted_) {
    const Clock::duration silentFor =
        Clock::now().time_since_epoch() - Clock::duration(lastPush_.load(std::memory_order_relaxed));
    if (silentFor > stallLimit_) audioStatus = LHS_AUDIO_TIMEOUT;
  }
  return LHS_AUDIOIN_OK;
}

}  // namespace kiv::audioin
