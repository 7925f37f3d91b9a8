#ifndef KIV_ASR_TEXT16_H
#define KIV_ASR_TEXT16_H

// UTF-16 texts of the engine, one code unit a character: the library's 8-bit texts read as
// ISO 8859-1 widen unit for unit, and engine texts narrow back the same way (a unit above
// 0xFF, which no library text produces, becomes '?').

#include <cstddef>
#include <cstdint>

namespace kiv::asr {

template <typename Unit>
std::size_t textLength16(const Unit* text) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  return n;
}

// Writes at most size - 1 bytes and a terminator (size must be at least 1); a null text
// gives an empty one. Returns the number of bytes written, terminator not counted.
template <typename Unit>
std::size_t narrowInto(char* out, std::size_t size, const Unit* text) {
  std::size_t n = 0;
  if (text != nullptr) {
    for (; text[n] != 0 && n + 1 < size; ++n) {
      const auto unit = static_cast<std::uint32_t>(text[n]);
      out[n] = unit <= 0xFF ? static_cast<char>(static_cast<unsigned char>(unit)) : '?';
    }
  }
  out[n] = '\0';
  return n;
}

// A std::malloc copy of an engine text; null when there is no memory.
std::uint16_t* duplicateText16(const std::uint16_t* text);

// True when the UTF-16 text equals the 8-bit text widened, unit for unit (case counts).
bool equalsWidened(const std::uint16_t* wide, const char* narrow);

}  // namespace kiv::asr

#endif
