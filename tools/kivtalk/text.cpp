/*
 * Converts text between ISO 8859-1, where a character is one byte, and UTF-8, where the upper half
 * takes two. Both functions walk the input once and build a new string.
 */
#include "text.h"

namespace kivtalk {

// A null pointer gives an empty string.
std::string toUtf8(const char* latin1) {
  std::string out;
  if (latin1 == nullptr) return out;
  for (const char* p = latin1; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      out.push_back(*p);
    } else {
      // Bytes from 0x80 up split into two: the top two bits go in the lead byte, the low six in
      // the continuation. 0xE9 becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

std::string toLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    // Length of the sequence from its lead byte; anything malformed is one "?".
    std::size_t length = (byte & 0xE0) == 0xC0   ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 1;
    unsigned code = length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
    std::size_t j = 1;
    for (; j < length && i + j < utf8.size(); ++j) {
      const auto next = static_cast<unsigned char>(utf8[i + j]);
      if ((next & 0xC0) != 0x80) break;
      code = (code << 6) | (next & 0x3Fu);
    }
    // The index is not advanced here, so the bytes after a broken lead are each examined again.
    if (length == 1 || j != length) {
      out.push_back('?');
      continue;
    }
    out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    i += length - 1;
  }
  return out;
}

}  // namespace kivtalk
