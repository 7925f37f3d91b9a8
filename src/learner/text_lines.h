#ifndef KIV_LEARNER_TEXT_LINES_H
#define KIV_LEARNER_TEXT_LINES_H

#include <cstddef>
#include <string>
#include <vector>

// Reading the learner's text files: lines as a C text-mode reader with a fixed line buffer
// sees them, the fields of a line, and numbers.
namespace kiv::learner {

// The lines of a file's bytes, each at most `limit` characters: a longer line comes in
// pieces of `limit` characters, each piece a line of its own. A line keeps its newline; a
// carriage return before a newline is dropped, as text mode reads it. The text of a line
// ends at its first zero byte.
class LineReader {
 public:
  LineReader(const unsigned char* data, std::size_t size, std::size_t limit);
  explicit LineReader(const std::vector<unsigned char>& bytes, std::size_t limit)
      : LineReader(bytes.data(), bytes.size(), limit) {}

  // The next line as a terminated text the caller may change (until the next call), or
  // null at the end of the input.
  char* next();

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::size_t limit_;
  std::vector<char> line_;
};

// Splits a text in place, as strtok does: each call skips the given delimiters, ends the
// token at the next one and continues after it. Delimiters in a row count as one, so a
// field is never empty.
class Tokens {
 public:
  explicit Tokens(char* text) : rest_(text) {}
  // The next token, or null when only delimiters are left.
  char* next(const char* delimiters);
  // What is left after the last token taken, as it stands; null after the end.
  char* rest() const { return rest_; }

 private:
  char* rest_;
};

// The decimal integer at the start of text as atoi reads it (leading white space, a sign,
// digits; none gives 0), held to the range of int. Null gives 0.
int readNumber(const char* text);

// a × b held to the range of int.
int saturatedProduct(int a, int b);

// The text up to its first line end: what one line of a file can hold.
std::string firstLine(const char* text);

}  // namespace kiv::learner

#endif
