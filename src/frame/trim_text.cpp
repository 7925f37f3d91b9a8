#include "frame/trim_text.h"

#include <cstring>

namespace {

// A dialog file written on Windows ends its lines with "\r\n"; both bytes count as the
// line's end.
bool isTrailingBlank(char c) { return c == ' ' || c == '\n' || c == '\r'; }

}  // namespace

char* kiv::trimText(char* text) {
  if (text == nullptr) return nullptr;
  while (*text == ' ') ++text;
  std::size_t length = std::strlen(text);
  while (length > 0 && isTrailingBlank(text[length - 1])) --length;
  text[length] = '\0';
  return text;
}
