/*
 * Turns word reviews into the text of a file and back. The text is a header line with a version,
 * then one line for each word: seven numbers, each ended by one space, and the word last, so that
 * it may hold spaces itself. Reading settles the header first, then takes line after line and
 * passes over a record that fails a check, so a bad line costs only its own word. Reader and
 * writer share no table of fields: a change of order in one must be made in the other.
 */
#include "vocabulary/review_file.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace kiv::vocabulary {
namespace {

constexpr std::string_view kHeader = "kivApi word review ";
// Begins with "#", so the reader skips it like any other comment line.
constexpr std::string_view kLayout = "# due last-review stability difficulty reviews lapses grade word\n";
// A word holds at most 63 characters.
constexpr std::size_t kMaxWordLength = 63;

// The fields of one line, taken from the front; each ends at a single space.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}

  // The number must fill its field: "3x" stops at the x and fails. A line that ends right after a
  // number fails too, for want of the space.
  template <typename Number>
  bool next(Number* value) {
    const std::size_t space = rest_.find(' ');
    if (space == std::string_view::npos || space == 0) return false;
    const std::string_view field = rest_.substr(0, space);
    rest_.remove_prefix(space + 1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
    return error == std::errc() && end == field.data() + field.size();
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

bool plausibleWord(std::string_view word) {
  if (word.empty() || word.size() > kMaxWordLength) return false;
  for (const char c : word) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and words with
    // such letters would be refused.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// On failure review may be half filled while word is untouched, so the caller passes fresh ones
// for each line.
bool parseRecord(std::string_view line, std::string* word, WordReview* review) {
  Fields fields(line);
  int grade = 0;
  if (!fields.next(&review->due) || !fields.next(&review->lastReview) ||
      !fields.next(&review->memory.stability) || !fields.next(&review->memory.difficulty) ||
      !fields.next(&review->reviews) || !fields.next(&review->lapses) || !fields.next(&grade)) {
    return false;
  }
  const MemoryState& m = review->memory;
  // Comparisons written so that a NaN fails them.
  if (!(m.stability >= kMinStability && m.stability <= kMaxStability) ||
      !(m.difficulty >= kMinDifficulty && m.difficulty <= kMaxDifficulty)) {
    return false;
  }
  if (review->lastReview < 0 || review->due < review->lastReview || review->reviews < 1 ||
      review->lapses < 0 || review->lapses > review->reviews || grade < 1 || grade > 4) {
    return false;
  }
  review->lastGrade = static_cast<ReviewGrade>(grade);
  if (!plausibleWord(fields.rest())) return false;
  word->assign(fields.rest());
  return true;
}

// The version of the header line; 0 when the line is no header.
int headerVersion(std::string_view line) {
  // substr cuts to what is there, so a line shorter than the header compares unequal instead of
  // throwing.
  if (line.substr(0, kHeader.size()) != kHeader) return 0;
  const std::string_view digits = line.substr(kHeader.size());
  int version = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  if (error != std::errc() || end != digits.data() + digits.size() || version < 1) return 0;
  return version;
}

// The next line without its line end ("\n" or "\r\n"), or false at the end of the bytes.
bool nextLine(std::string_view* rest, std::string_view* line) {
  if (rest->empty()) return false;
  const std::size_t end = rest->find('\n');
  *line = rest->substr(0, end);
  // A last line without "\n" is taken whole and leaves rest empty, which ends the next call.
  rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  return true;
}

// Without a precision, to_chars writes the shortest digits that read back as the same double, 24
// characters at most.
void appendNumber(std::string& out, auto value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

ReviewFileRead parseReviewFile(const unsigned char* bytes, std::size_t size, WordReviews* reviews) {
  // Cleared before the header is judged, so a damaged or newer file leaves the map empty.
  reviews->clear();
  std::string_view rest(reinterpret_cast<const char*>(bytes), size);
  std::string_view line;
  if (!nextLine(&rest, &line)) return ReviewFileRead::Damaged;
  const int version = headerVersion(line);
  if (version == 0) return ReviewFileRead::Damaged;
  if (version > kReviewFileVersion) return ReviewFileRead::Newer;
  while (nextLine(&rest, &line)) {
    if (line.empty() || line.front() == '#') continue;
    std::string word;
    WordReview review;
    // The first record of a word stands.
    if (parseRecord(line, &word, &review)) reviews->emplace(std::move(word), review);
  }
  return ReviewFileRead::Read;
}

std::string formatReviewFile(const WordReviews& reviews) {
  std::string out(kHeader);
  appendNumber(out, kReviewFileVersion);
  out += '\n';
  out += kLayout;
  for (const auto& [word, review] : reviews) {
    appendNumber(out, review.due);
    out += ' ';
    appendNumber(out, review.lastReview);
    out += ' ';
    appendNumber(out, review.memory.stability);
    out += ' ';
    appendNumber(out, review.memory.difficulty);
    out += ' ';
    appendNumber(out, review.reviews);
    out += ' ';
    appendNumber(out, review.lapses);
    out += ' ';
    appendNumber(out, static_cast<int>(review.lastGrade));
    out += ' ';
    out += word;
    out += '\n';
  }
  return out;
}

}  // namespace kiv::vocabulary
