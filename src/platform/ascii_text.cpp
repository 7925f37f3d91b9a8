#include "platform/ascii_text.h"

#include <cstdint>
#include <cstring>

namespace kiv::ascii {
namespace {

// Whether a text that starts at text may run into buffer from before it: only then does the
// copy need memmove's care. (A text inside the buffer is copied forward safely.)
bool mayRunInto(const char* text, const char* buffer, std::size_t size) {
  const auto from = reinterpret_cast<std::uintptr_t>(text);
  const auto to = reinterpret_cast<std::uintptr_t>(buffer);
  return from < to && to - from < size;
}

// Copies up to size - 1 characters of a terminated text, lowered when asked, forward byte by
// byte: the texts are labels and names, mostly shorter than a call to memchr and memmove.
template <bool Lower>
bool copyForward(char* buffer, std::size_t size, const char* text) {
  std::size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) buffer[i] = Lower ? lower(text[i]) : text[i];
  const bool fits = text[i] == '\0';
  buffer[i] = '\0';
  return fits;
}

}  // namespace

bool copyBounded(char* buffer, std::size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return text == nullptr || *text == '\0';
  if (text == nullptr) {
    buffer[0] = '\0';
    return true;
  }
  if (!mayRunInto(text, buffer, size)) return copyForward<false>(buffer, size, text);
  const void* end = std::memchr(text, '\0', size - 1);
  const bool fits = end != nullptr || text[size - 1] == '\0';
  const std::size_t length =
      end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : size - 1;
  if (length > 0) std::memmove(buffer, text, length);
  buffer[length] = '\0';
  return fits;
}

bool copyBounded(char* buffer, std::size_t size, std::string_view text) {
  if (buffer == nullptr || size == 0) return text.empty();
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  // memmove: the text may lie in the buffer itself.
  if (length > 0) std::memmove(buffer, text.data(), length);
  buffer[length] = '\0';
  return text.size() < size;
}

bool copyBoundedLowered(char* buffer, std::size_t size, const char* text) {
  if (buffer == nullptr || size == 0 || text == nullptr || mayRunInto(text, buffer, size)) {
    const bool fits = copyBounded(buffer, size, text);
    for (char* c = buffer; c != nullptr && size > 0 && *c != '\0'; ++c) *c = lower(*c);
    return fits;
  }
  return copyForward<true>(buffer, size, text);
}

}  // namespace kiv::ascii
