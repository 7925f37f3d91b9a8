/*
 * Cuts a block of bytes into lines, a line into fields and a field into a number. LineReader
 * copies each line into its own buffer, so Tokens can write terminators there without touching the
 * file's bytes, and tokens taken from a line last only until the next one is read.
 */
#include "learner/text_lines.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace kiv::learner {

// A limit of 0 is raised to 1, as next would otherwise return empty lines forever without moving
// on. line_ is sized from limit_ and so must stay declared after it.
LineReader::LineReader(const unsigned char* data, std::size_t size, std::size_t limit)
    : data_(data), size_(data == nullptr ? 0 : size), limit_(limit == 0 ? 1 : limit), line_(limit_ + 1) {}

char* LineReader::next() {
  if (position_ >= size_) return nullptr;
  std::size_t length = 0;
  while (length < limit_ && position_ < size_) {
    char c = static_cast<char>(data_[position_++]);
    if (c == '\r' && position_ < size_ && data_[position_] == '\n') c = static_cast<char>(data_[position_++]);
    line_[length++] = c;
    if (c == '\n') break;
  }
  line_[length] = '\0';
  return line_.data();
}

char* Tokens::next(const char* delimiters) {
  if (rest_ == nullptr) return nullptr;
  char* start = rest_ + std::strspn(rest_, delimiters);
  if (*start == '\0') {
    rest_ = nullptr;
    return nullptr;
  }
  char* end = start + std::strcspn(start, delimiters);
  if (*end == '\0') {
    rest_ = nullptr;
  } else {
    *end = '\0';
    rest_ = end + 1;
  }
  return start;
}

int readNumber(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Held at 2147483648 after each digit, the value cannot overflow 64 bits, and "-2147483648"
    // still comes out as INT_MIN.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int saturatedProduct(int a, int b) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  if (product > INT_MAX) return INT_MAX;
  if (product < INT_MIN) return INT_MIN;
  return static_cast<int>(product);
}

std::string firstLine(const char* text) {
  if (text == nullptr) return {};
  return std::string(text, std::strcspn(text, "\r\n"));
}

}  // namespace kiv::learner
