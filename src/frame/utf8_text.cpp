// ISO 8859-1 to UTF-8: every byte is the code point of the same value, so bytes below 0x80
// stay as they are and the others become two bytes.
#include <cstddef>

#include "kivApi/text.h"

std::size_t KivTextToUtf8(const char* text, char* out, std::size_t size) {
  std::size_t length = 0;  // of the whole conversion
  std::size_t written = 0;
  bool fits = size > 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    const std::size_t width = byte < 0x80 ? 1 : 2;
    length += width;
    // Room for this character and the terminator; once one does not fit, none after it is written.
    if (!fits || written + width >= size) {
      fits = false;
      continue;
    }
    if (width == 1) {
      out[written++] = static_cast<char>(byte);
    } else {
      out[written++] = static_cast<char>(0xC0 | (byte >> 6));
      out[written++] = static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  if (size > 0) out[written] = '\0';
  return length;
}
