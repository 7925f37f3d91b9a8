#include "content/label_list.h"

#include <cstring>
#include <string_view>

#include "content/record_text.h"

namespace kiv::content {
namespace {

// Stores an entry at slot n, lowercased when asked, cut to maxLength characters.
void storeEntry(char** slots, int n, std::string_view entry, bool lower, int maxLength) {
  if (maxLength >= 0 && entry.size() > static_cast<std::size_t>(maxLength))
    entry = entry.substr(0, maxLength);
  replaceText(slots[n], entry);
  if (lower) lowerInPlace(slots[n]);
}

void releaseFrom(char** slots, int n, int capacity) {
  for (int i = n; i < capacity; ++i) releaseText(slots[i]);
}

// Length of the run of digits at the start of the text.
std::size_t digitRun(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  return n;
}

bool isEnd(std::string_view text) {
  return text.size() >= 3 && lowerAscii(text[0]) == 'e' && lowerAscii(text[1]) == 'n' &&
         lowerAscii(text[2]) == 'd';
}

}  // namespace

int readLabelList(const char* text, char kind, bool acceptNone, char** labels, int capacity, int maxLength) {
  std::string_view rest = viewOf(text);
  int n = 0;
  while (!rest.empty()) {
    std::size_t length = 0;
    bool lower = true;
    if (rest[0] == kind && kind != '\0') {
      std::size_t digits = digitRun(rest.substr(1));
      if (digits > 0) length = 1 + digits;
    } else if (acceptNone && rest.starts_with("NONE")) {
      length = 4;
      lower = false;
    }
    if (length == 0) {
      rest.remove_prefix(1);
      continue;
    }
    if (n < capacity) storeEntry(labels, n++, rest.substr(0, length), lower, maxLength);
    rest.remove_prefix(length);
  }
  releaseFrom(labels, n, capacity);
  return n;
}

int readResponseCodes(const char* codes, const char* prefix, char** responses, int capacity, int maxLength) {
  std::string_view rest = viewOf(codes);
  int n = 0;
  while (!rest.empty()) {
    std::size_t length = 0;
    if (rest[0] == 'u' || rest[0] == 'c') {
      std::size_t letters = rest.size() > 1 && rest[1] == 'i' ? 2 : 1;
      std::size_t digits = digitRun(rest.substr(letters));
      if (digits > 0) length = letters + digits;
      if (length > 0 && n < capacity) {
        char* response = joinText(viewOf(prefix), '-', rest.substr(0, length));
        if (response && maxLength >= 0 && std::strlen(response) > static_cast<std::size_t>(maxLength)) {
          response[maxLength] = '\0';
        }
        lowerInPlace(response);
        releaseText(responses[n]);
        responses[n++] = response;
      }
    } else if (isEnd(rest)) {
      length = 3;
      if (n < capacity) storeEntry(responses, n++, rest.substr(0, 3), false, maxLength);
    }
    if (length == 0) {
      rest.remove_prefix(1);
      continue;
    }
    rest.remove_prefix(length);
  }
  releaseFrom(responses, n, capacity);
  return n;
}

}  // namespace kiv::content
