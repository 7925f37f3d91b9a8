#ifndef KIV_VOCABULARY_REVIEW_SCHEDULE_H
#define KIV_VOCABULARY_REVIEW_SCHEDULE_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "vocabulary/memory_model.h"

// When each word of the drill is due again: its memory state, updated by every drill score,
// and the time of its next review, when the chance that the learner still knows the word has
// fallen to about 90 %. Times are seconds since the epoch.
namespace kiv::vocabulary {

inline constexpr double kTargetRecall = 0.9;
inline constexpr std::int64_t kSecondsPerDay = 86400;
// A word counts as due this long before its time, so that a learner who drills a little
// earlier in the day than the day before still finds yesterday's words due.
inline constexpr std::int64_t kDueAheadSeconds = 6 * 3600;
// Drill scores (hundredths) below this were said badly: the word is due again at once and
// comes back in the same drill. It is the confidence the recogniser trusts by default.
inline constexpr int kSaidBadlyBelow = 3500;
// Scores below this were said, but weakly.
inline constexpr int kSaidWeaklyBelow = 6000;
inline constexpr int kMaxIntervalDays = 36500;

struct WordReview {
  std::int64_t due = 0;
  std::int64_t lastReview = 0;
  MemoryState memory;
  int reviews = 0;
  int lapses = 0;  // reviews graded Again
  ReviewGrade lastGrade = ReviewGrade::Good;
};

// Reviews keyed by the word's text; the words of other lists or missions of a learner are
// kept with them, so that writing the schedule back loses none.
using WordReviews = std::map<std::string, WordReview, std::less<>>;

ReviewGrade gradeOfScore(int score);

// The review after a drill score at now; the first review of a word when it has none.
WordReview reviewed(const WordReview* before, int score, std::int64_t now);

bool isDue(const WordReview& review, std::int64_t now);
// Said badly at its last review: the word is being learnt again.
inline bool isRelearning(const WordReview& review) { return review.lastGrade == ReviewGrade::Again; }

// Days from the last review to the due time.
inline double intervalDays(const WordReview& review) {
  return static_cast<double>(review.due - review.lastReview) / kSecondsPerDay;
}

}  // namespace kiv::vocabulary

#endif
