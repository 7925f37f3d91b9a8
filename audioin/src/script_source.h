#ifndef KIV_AUDIOIN_SCRIPT_SOURCE_H
#define KIV_AUDIOIN_SCRIPT_SOURCE_H

#include <cstdint>

#include "pacer.h"
#include "script_state.h"
#include "source.h"

namespace kiv::audioin {

// Reads the test script's queue (see kiv_audioin_script.h): queued samples as fast as they
// are asked for, queued statuses one call each, and paced silence while the queue is empty.
class ScriptSource : public Source {
 public:
  ScriptSource(std::uint32_t rate, double speed) : rate_(rate), pacer_(rate, speed) {}

  LhsAudioInStatus start() override;
  void stop() override;
  LhsAudioInStatus read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                        std::int32_t& audioStatus) override;

 private:
  // Takes samples from the front step into samples[filled..capacity); false when the front
  // step is not one of samples.
  bool takeSamples(script::Step& step, std::int16_t* samples, std::uint32_t capacity, std::uint32_t& filled);

  std::uint32_t rate_;
  Pacer pacer_;                      // the idle silence
  std::uint64_t idleDelivered_ = 0;  // idle silence since the pacer's restart
  bool stopping_ = false;            // guarded by the script's mutex
};

}  // namespace kiv::audioin

#endif
