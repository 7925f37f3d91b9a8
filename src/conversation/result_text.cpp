#include "conversation/result_text.h"

#include <cstring>

#include "kivApi/phrase.h"

namespace kiv::conversation {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void joinResultText(const char* text, char* out, std::size_t size) {
  if (size == 0) return;
  std::size_t length = 0;
  const auto append = [&](const char* from, std::size_t count) {
    for (std::size_t k = 0; k < count && length + 1 < size; ++k) out[length++] = from[k];
  };
  if (text != nullptr) {
    int parts = 0;
    const char* piece = text;
    while (parts < KivPhrase::maxParts) {
      const char* end = std::strchr(piece, '|');
      if (end == nullptr) end = piece + std::strlen(piece);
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
}

bool startsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (foldAscii(*text) != foldAscii(*prefix)) return false;  // also at the end of text
  }
  return true;
}

}  // namespace kiv::conversation
