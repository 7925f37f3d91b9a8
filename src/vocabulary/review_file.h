#ifndef KIV_VOCABULARY_REVIEW_FILE_H
#define KIV_VOCABULARY_REVIEW_FILE_H

#include <cstddef>
#include <string>

#include "vocabulary/review_schedule.h"

// The review schedule file "word.review" of a profile and mission, beside "word.stat":
//   "kivApi word review 1"                          the format and its version
//   "# due last-review stability difficulty reviews lapses grade word"
//   "1798531200 1798272000 3.173 5.2823 1 0 3 casa"  one record per word
// Times are whole seconds since 1970-01-01 00:00 UTC; stability in days (0.01 to 36500),
// difficulty 1 to 10, reviews at least 1, lapses (reviews graded Again) at most reviews, the
// last grade 1 (again) to 4 (easy). The word is the rest of the line, as the word list spells
// it. Lines beginning with "#" and empty lines are comments.
namespace kiv::vocabulary {

inline constexpr int kReviewFileVersion = 1;

enum class ReviewFileRead {
  Read,     // the records that parse are taken; a damaged record only loses that word's schedule
  Damaged,  // not a review file: no record is taken
  Newer     // a later version of the format: no record is taken, and the file must be kept
};

ReviewFileRead parseReviewFile(const unsigned char* bytes, std::size_t size, WordReviews* reviews);
std::string formatReviewFile(const WordReviews& reviews);

}  // namespace kiv::vocabulary

#endif
