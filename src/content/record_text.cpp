#include "content/record_text.h"

#include <cstdlib>
#include <cstring>

namespace kiv::content {

char* copyText(std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

char* joinText(std::string_view first, char separator, std::string_view second) {
  auto* joined = static_cast<char*>(std::malloc(first.size() + 1 + second.size() + 1));
  if (!joined) return nullptr;
  if (!first.empty()) std::memcpy(joined, first.data(), first.size());
  joined[first.size()] = separator;
  if (!second.empty()) std::memcpy(joined + first.size() + 1, second.data(), second.size());
  joined[first.size() + 1 + second.size()] = '\0';
  return joined;
}

void replaceText(char*& field, const char* text) {
  char* copy = text ? copyText(text) : nullptr;
  std::free(field);
  field = copy;
}

void replaceText(char*& field, std::string_view text) {
  char* copy = copyText(text);
  std::free(field);
  field = copy;
}

void releaseText(char*& field) {
  std::free(field);
  field = nullptr;
}

void copyBounded(char* buffer, std::size_t size, std::string_view text) {
  if (size == 0) return;
  std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  // memmove: the text may lie in the buffer itself.
  if (length > 0) std::memmove(buffer, text.data(), length);
  buffer[length] = '\0';
}

void copyBounded(char* buffer, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t length = 0;
  if (text != nullptr) {
    const void* end = std::memchr(text, '\0', size - 1);
    length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : size - 1;
  }
  if (length > 0) std::memmove(buffer, text, length);
  buffer[length] = '\0';
}

void lowerInPlace(char* text) {
  if (!text) return;
  for (; *text; ++text) *text = lowerAscii(*text);
}

// The trims walk in from both ends: a piece usually has nothing to trim, and a set search
// per character would cost more than the piece.
std::string_view trimSpaces(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start == text.size()) return {};
  std::size_t end = text.size();
  while (text[end - 1] == ' ') --end;
  return text.substr(start, end - start);
}

std::string_view trimSpacesAndLineFeeds(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start == text.size()) return {};
  std::size_t end = text.size();
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\n')) --end;
  if (end == start) return {};
  return text.substr(start, end - start);
}

std::string_view withoutTrailingLineFeed(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace kiv::content
