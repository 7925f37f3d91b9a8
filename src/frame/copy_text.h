#ifndef KIV_FRAME_COPY_TEXT_H
#define KIV_FRAME_COPY_TEXT_H

#include <cstddef>

namespace kiv {

// Copies text into a buffer of size bytes, cut to size - 1 bytes, always terminated; null
// gives the empty text. Returns true when the whole text fitted. Nothing is written past the
// buffer; a size of 0 writes nothing.
bool copyText(char* buffer, std::size_t size, const char* text);

template <std::size_t N>
bool copyText(char (&buffer)[N], const char* text) {
  return copyText(buffer, N, text);
}

}  // namespace kiv

#endif
