/*
 * Copies and compares zero-terminated 16-bit texts by plain unit value.
 */
#include "asr/text16.h"

#include <cstdlib>
#include <cstring>

namespace kiv::asr {

std::uint16_t* duplicateText16(const std::uint16_t* text) {
  const std::size_t n = textLength16(text);
  auto* copy = static_cast<std::uint16_t*>(std::malloc((n + 1) * sizeof(std::uint16_t)));
  if (copy == nullptr) return nullptr;
  // A null text has length 0 and gives an allocated empty copy.
  if (n > 0) std::memcpy(copy, text, n * sizeof(std::uint16_t));
  copy[n] = 0;
  return copy;
}

bool equalsWidened(const std::uint16_t* wide, const char* narrow) {
  if (wide == nullptr || narrow == nullptr) return false;
  std::size_t i = 0;
  for (; wide[i] != 0 && narrow[i] != '\0'; ++i) {
    // Without the cast, byte 0xE9 in a signed char would be negative and never match unit 0x00E9.
    if (wide[i] != static_cast<unsigned char>(narrow[i])) return false;
  }
  // A mere prefix is unequal.
  return wide[i] == 0 && narrow[i] == '\0';
}

}  // namespace kiv::asr
