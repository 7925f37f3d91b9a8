#include "conversation/result_text.h"

#include <cstdint>
#include <cstring>

#include "kivApi/phrase.h"
#include "platform/ascii_text.h"

namespace kiv::conversation {

std::size_t joinResultText(const char* text, char* out, std::size_t size) {
  if (size == 0) return 0;
  std::size_t length = 0;
  const auto append = [&](const char* from, std::size_t count) {
    if (count > size - 1 - length) count = size - 1 - length;
    std::memcpy(out + length, from, count);
    length += count;
  };
  if (text != nullptr) {
    int parts = 0;
    const char* piece = text;
    const char* const textEnd = text + std::strlen(text);
    while (parts < KivPhrase::maxParts) {
      // One scan of the text in all: each piece ends at the next "|" or at the text's end.
      const auto* bar =
          static_cast<const char*>(std::memchr(piece, '|', static_cast<std::size_t>(textEnd - piece)));
      const char* end = bar != nullptr ? bar : textEnd;
      if (end > piece) {
        const char* first = piece;
        const char* last = end;
        while (first < last && *first == ' ') ++first;
        while (last > first && last[-1] == ' ') --last;
        if (parts > 0) append(" ", 1);
        append(first, static_cast<std::size_t>(last - first));
        ++parts;
      }
      if (*end == '\0') break;
      piece = end + 1;
    }
  }
  // The whole text loses leading spaces (only a piece trimmed to nothing can leave one) and
  // trailing spaces and line feeds.
  std::size_t start = 0;
  while (start < length && out[start] == ' ') ++start;
  while (length > start && (out[length - 1] == ' ' || out[length - 1] == '\n')) --length;
  if (start > 0) std::memmove(out, out + start, length - start);
  out[length - start] = '\0';
  return length - start;
}

void foldAsciiCase(char* text, std::size_t length) {
  // Eight bytes a step: a byte is an upper-case letter when it is below 0x80, at least 'A'
  // and not above 'Z'; its 0x20 bit is then set.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kToA = 0x3F3F3F3F3F3F3F3FULL;    // 'A' + 0x3F = 0x80
  constexpr std::uint64_t kPastZ = 0x2525252525252525ULL;  // 'Z' + 1 + 0x25 = 0x80
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text + i, sizeof word);
    const std::uint64_t low = word & kLow7;
    const std::uint64_t upper = (low + kToA) & ~(low + kPastZ) & ~word & kHigh;
    word |= upper >> 2;
    std::memcpy(text + i, &word, sizeof word);
  }
  for (; i < length; ++i) text[i] = kiv::ascii::lower(text[i]);
}

bool startsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (kiv::ascii::lower(*text) != kiv::ascii::lower(*prefix)) return false;  // also at the end of text
  }
  return true;
}

}  // namespace kiv::conversation
