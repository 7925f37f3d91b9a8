#ifndef KIV_CONTENT_RECORD_SCORES_H
#define KIV_CONTENT_RECORD_SCORES_H

#include <limits>

// The four scores that phrases, help entries and words keep, in hundredths. A low score of
// 10000 means no score yet.
namespace kiv::content {

constexpr int noLowScore = 10000;

// Records one attempt. The two comparisons are independent, so the first score sets both
// the low and the high score. The total and the attempts stop at the int limits rather
// than overflow.
inline void recordScore(int& low, int& high, int& total, int& attempts, int score) {
  if (score > high) high = score;
  if (score < low) low = score;
  if (score > 0 && total > std::numeric_limits<int>::max() - score) {
    total = std::numeric_limits<int>::max();
  } else if (score < 0 && total < std::numeric_limits<int>::min() - score) {
    total = std::numeric_limits<int>::min();
  } else {
    total += score;
  }
  if (attempts < std::numeric_limits<int>::max()) ++attempts;
}

// getScore(i): 0 low, 1 high, 2 total, 3 attempts, 0 for any other index.
inline int scoreAt(int i, int low, int high, int total, int attempts) {
  switch (i) {
    case 0:
      return low;
    case 1:
      return high;
    case 2:
      return total;
    case 3:
      return attempts;
    default:
      return 0;
  }
}

}  // namespace kiv::content

#endif
