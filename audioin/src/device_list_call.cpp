// kivAudioInListCaptureDevices: the capture devices, for hosts that let the learner choose.
#include <cstdint>

#include "capture_source.h"
#include "lhs/kiv_audioin_devices.h"

extern "C" int32_t kivAudioInListCaptureDevices(KivAudioInDeviceFunction each, void* context) {
  try {
    const std::vector<kiv::audioin::CaptureDevice> devices = kiv::audioin::listCaptureDevices();
    if (each != nullptr) {
      for (const kiv::audioin::CaptureDevice& device : devices) {
        each(device.setting.c_str(), device.description.c_str(), device.isDefault ? 1 : 0, context);
      }
    }
    return static_cast<int32_t>(devices.size());
  } catch (...) {
    // No exception leaves the library: out of memory lists nothing.
    return 0;
  }
}
