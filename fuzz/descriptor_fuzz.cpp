// Any bytes as the acoustic data descriptor; what reads must format and read back the same.
#include <cstddef>
#include <cstdint>

#include "descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kiv::engine::Descriptor descriptor;
  std::string error;
  if (!kiv::engine::parseDescriptor(data, size, &descriptor, &error)) {
    // Refusing the input is a normal outcome, but only with a message.
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // The formatted text may differ from the input bytes; only the parsed fields have to survive the
  // round trip.
  const std::string text = kiv::engine::formatDescriptor(descriptor);
  kiv::engine::Descriptor again;
  if (!kiv::engine::parseDescriptor(text.data(), text.size(), &again, &error)) __builtin_trap();
  // Fields are compared one by one, so a field added to Descriptor is checked only once it is
  // listed here.
  if (again.backend != descriptor.backend || again.model != descriptor.model ||
      again.dictionary != descriptor.dictionary || again.phoneModel != descriptor.phoneModel ||
      again.sampleRate != descriptor.sampleRate || again.g2pLanguage != descriptor.g2pLanguage) {
    __builtin_trap();
  }
  return 0;
}
