/*
 * Converts between 8-bit Latin-1 strings and UTF-16, and copies a caller's UTF-16 buffer into an
 * owned string.
 */
#include "text_codec.h"

namespace kiv::engine {

std::u16string widenLatin1(const std::string& text) {
  std::u16string wide;
  wide.reserve(text.size());
  // Going through unsigned char stops sign extension: byte 0xF1 becomes 0x00F1, not 0xFFF1.
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string narrowToLatin1(const std::u16string& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const char16_t c : text) narrow.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return narrow;
}

std::u16string readTerminated(const LhsChar* text, std::size_t maxUnits) {
  std::u16string result;
  // The bound is tested before the read, so text[maxUnits] is never touched.
  for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) result.push_back(static_cast<char16_t>(text[i]));
  return result;
}

}  // namespace kiv::engine
