#ifndef KIV_AUDIOIN_PACED_SOURCE_H
#define KIV_AUDIOIN_PACED_SOURCE_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "pacer.h"
#include "source.h"

namespace kiv::audioin {

// A source that makes its samples up (from files, or silence) and hands them out in real
// time, `speed` times faster, as a capture device would: a read waits until the samples it
// is to deliver are due. Subclasses say what the samples are.
class PacedSource : public Source {
 public:
  PacedSource(std::uint32_t rate, double speed);

  LhsAudioInStatus start() override;
  void stop() override;
  LhsAudioInStatus read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                        std::int32_t& audioStatus) override;

 protected:
  // The next `count` samples of the stream, exactly that many (silence where there is no
  // audio). A failure delivers nothing.
  virtual LhsAudioInStatus produce(std::int16_t* samples, std::uint32_t count) = 0;

  std::uint32_t rate() const { return rate_; }

 private:
  std::uint32_t rate_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  Pacer pacer_;
  std::uint64_t delivered_ = 0;  // since the last start
};

}  // namespace kiv::audioin

#endif
