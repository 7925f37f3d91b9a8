#ifndef KIV_AUDIOIN_CAPTURE_SOURCE_H
#define KIV_AUDIOIN_CAPTURE_SOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture_buffer.h"
#include "source.h"

namespace kiv::audioin {

// A device that KIV_AUDIO_IN=device:NAME can choose, NAME being `setting`.
struct CaptureDevice {
  std::string setting;      // a PortAudio index, or the name of a sound server's source
  std::string description;  // the device's name, or the source's description
  bool isDefault = false;   // the one that device -1 opens
};

// The sound system's input devices, then the sound server's sources.
std::vector<CaptureDevice> listCaptureDevices();

// A capture device through PortAudio. The device runs at the opened rate and mono when it
// can; otherwise at its own rate and channel count, converted on the reader's side.
class CaptureSource : public Source {
 public:
  CaptureSource() = default;
  ~CaptureSource() override;

  // The device named by `deviceName` (an index, or a part of its name), else `device`, -1
  // being the default input device. LHS_AUDIOIN_E_NO_DEVICE when there is no such input
  // device, LHS_AUDIOIN_E_DEVICE when it cannot be opened.
  LhsAudioInStatus open(std::int32_t device, const std::string& deviceName, std::uint32_t rate);

  LhsAudioInStatus start() override;
  void stop() override;
  LhsAudioInStatus read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                        std::int32_t& audioStatus) override;

 private:
  bool initialized_ = false;  // PortAudio, which counts its initialisations
  void* stream_ = nullptr;    // PaStream
  bool running_ = false;
  std::unique_ptr<CaptureBuffer> buffer_;
};

}  // namespace kiv::audioin

#endif
