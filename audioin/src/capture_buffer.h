#ifndef KIV_AUDIOIN_CAPTURE_BUFFER_H
#define KIV_AUDIOIN_CAPTURE_BUFFER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "lhs/lhs_audioin.h"
#include "resampler.h"

namespace kiv::audioin {

// The ring between a capture device's callback and the reader. The callback pushes frames
// at the device's rate and channel count without blocking or allocating; the reader gets
// them mono at the opened rate, and learns when samples were lost: dropped here because it
// fell behind (FIFO overrun), or by the device itself (hardware overrun).
class CaptureBuffer {
 public:
  // Holds `seconds` of device audio. A read reports a timeout once the device has pushed
  // nothing for `stallLimit`.
  CaptureBuffer(std::uint32_t deviceRate, int channels, std::uint32_t rate, double seconds = 2.0,
                std::chrono::milliseconds stallLimit = std::chrono::milliseconds(1000));

  // False when the rate converter could not be made.
  bool valid() const { return resampler_ == nullptr || resampler_->valid(); }

  // Empties the ring and clears the flags; only while nothing pushes.
  void reset();

  // The device's callback: `frameCount` interleaved frames, and whether the device reported
  // lost input.
  void push(const std::int16_t* frames, std::size_t frameCount, bool deviceOverflowed);

  // Wakes a waiting read, which returns what is there.
  void interrupt();

  // Waits until `capacity` samples are there, samples were lost, or about 100 ms passed.
  LhsAudioInStatus read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                        std::int32_t& audioStatus);

 private:
  using Clock = std::chrono::steady_clock;

  // Moves what the ring holds into pending_, converted; reader side only.
  void drainRing();
  std::size_t ready() const;

  std::uint32_t deviceRate_;
  std::uint32_t rate_;
  int channels_;
  std::chrono::milliseconds stallLimit_;
  std::vector<std::int16_t> ring_;  // mono samples at the device's rate
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<bool> fifoOverrun_{false};
  std::atomic<bool> hardwareOverrun_{false};
  std::atomic<bool> interrupted_{false};
  std::atomic<Clock::rep> lastPush_{0};

  std::mutex mutex_;  // the reader's; the callback never takes it
  std::condition_variable wake_;
  std::unique_ptr<Resampler> resampler_;  // null when the device runs at the opened rate
  std::vector<float> raw_;
  std::vector<float> pending_;
  std::size_t pendingPosition_ = 0;
};

}  // namespace kiv::audioin

#endif
