#ifndef KIV_AUDIOIN_SOURCE_H
#define KIV_AUDIOIN_SOURCE_H

#include <cstdint>

#include "lhs/lhs_audioin.h"

namespace kiv::audioin {

// Where the samples of an open input come from: a capture device, files, or the test script.
// The calls layer serialises start, stop and destruction; read runs on the reader's thread
// and stop may come from another thread while it waits.
class Source {
 public:
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  virtual ~Source() = default;

  virtual LhsAudioInStatus start() = 0;
  // Ends capturing and wakes a waiting read, which then returns what it has.
  virtual void stop() = 0;
  // Waits for samples as a capture device does and delivers at most `capacity` of them.
  virtual LhsAudioInStatus read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                                std::int32_t& audioStatus) = 0;
};

}  // namespace kiv::audioin

#endif
