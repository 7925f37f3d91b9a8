#include "vocabulary/review_schedule.h"

#include <algorithm>
#include <cmath>

namespace kiv::vocabulary {

ReviewGrade gradeOfScore(int score) {
  if (score < kSaidBadlyBelow) return ReviewGrade::Again;
  if (score < kSaidWeaklyBelow) return ReviewGrade::Hard;
  // A recogniser's confidence tells how clearly a word was said, not that it came easily:
  // no score earns the long first interval of Easy.
  return ReviewGrade::Good;
}

WordReview reviewed(const WordReview* before, int score, std::int64_t now) {
  const ReviewGrade grade = gradeOfScore(score);
  WordReview after;
  if (before == nullptr || before->reviews <= 0) {
    after.memory = firstMemory(grade);
  } else {
    after = *before;
    // A clock set back gives no negative time since the last review.
    const double elapsed =
        static_cast<double>(std::max<std::int64_t>(now - before->lastReview, 0)) / kSecondsPerDay;
    after.memory = nextMemory(before->memory, elapsed, grade);
  }
  after.reviews = (before != nullptr ? std::max(before->reviews, 0) : 0) + 1;
  if (grade == ReviewGrade::Again) ++after.lapses;
  after.lastGrade = grade;
  after.lastReview = now;
  if (grade == ReviewGrade::Again) {
    after.due = now;
  } else {
    const double days = std::round(daysUntilRecall(after.memory.stability, kTargetRecall));
    after.due =
        now + static_cast<std::int64_t>(std::clamp(days, 1.0, double{kMaxIntervalDays})) * kSecondsPerDay;
  }
  return after;
}

bool isDue(const WordReview& review, std::int64_t now) { return review.due - kDueAheadSeconds <= now; }

}  // namespace kiv::vocabulary
