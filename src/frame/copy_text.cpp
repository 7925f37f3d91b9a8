#include "frame/copy_text.h"

#include <cstring>

bool kiv::copyText(char* buffer, std::size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return text == nullptr || *text == '\0';
  if (text == nullptr) {
    buffer[0] = '\0';
    return true;
  }
  const std::size_t length = ::strnlen(text, size);
  const bool fits = length < size;
  const std::size_t kept = fits ? length : size - 1;
  // memmove: the text may lie inside the buffer itself.
  std::memmove(buffer, text, kept);
  buffer[kept] = '\0';
  return fits;
}
