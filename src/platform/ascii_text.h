#ifndef KIV_PLATFORM_ASCII_TEXT_H
#define KIV_PLATFORM_ASCII_TEXT_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Letter case by the ASCII rule, without locale: the library's texts are 8-bit (ISO 8859-1),
// and only A to Z change case, as the dialogs' labels and the word list's keys expect.
// (Inline: label readers and table keys call them for every character.)
namespace kiv::ascii {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the texts are the same but for the case of their letters.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether a sorts before b, bytes compared unsigned but for the case of their letters; the end
// of a text sorts before any byte.
constexpr bool beforeIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto x = static_cast<unsigned char>(lower(*a));
    const auto y = static_cast<unsigned char>(lower(*b));
    if (x != y) return x < y;
    if (x == 0) return false;
  }
}

// The bounded copy every fixed buffer is filled by: text into a buffer of size bytes, cut to
// size - 1 characters and always terminated; null copies as the empty text, a size of 0
// writes nothing. The text may lie in the buffer itself. True when the whole text fitted.
bool copyBounded(char* buffer, std::size_t size, const char* text);
// The same for characters that need no terminator.
bool copyBounded(char* buffer, std::size_t size, std::string_view text);
// The same with the copy's letters lowered.
bool copyBoundedLowered(char* buffer, std::size_t size, const char* text);

// A copy of a terminated text whose memory comes from malloc, for what the host or the result
// set releases with free; null when memory runs out.
inline char* mallocCopy(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace kiv::ascii

#endif
