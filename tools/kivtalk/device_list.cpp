/*
 * Collects the library's capture devices as finished lines before printing, so that the heading
 * appears only when there is a device to put under it.
 */
#include "device_list.h"

#include <string>
#include <vector>

#include "lhs/kiv_audioin_devices.h"

namespace kivtalk {

void printCaptureDevices(std::FILE* out) {
  std::vector<std::string> lines;
  kivAudioInListCaptureDevices(
      [](const char* setting, const char* description, int32_t isDefault, void* context) {
        // The callback captures nothing; the vector reaches it through context, so this cast must
        // match the pointer passed below.
        static_cast<std::vector<std::string>*>(context)->push_back(
            "  device:" + std::string(setting) + "  " + description + (isDefault != 0 ? "  (default)" : ""));
      },
      &lines);
  if (lines.empty()) {
    std::fprintf(out, "No capture device: answers can be typed (--typed).\n");
    return;
  }
  std::fprintf(out, "Capture devices (choose one with KIV_AUDIO_IN=device:NAME, or part of NAME):\n");
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace kivtalk
