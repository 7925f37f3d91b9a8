#ifndef KIV_TESTS_VOCABULARY_REVIEW_CLOCK_H
#define KIV_TESTS_VOCABULARY_REVIEW_CLOCK_H

// A clock for the review schedule that only the test moves, from midnight (UTC) of a fixed
// day. The schedule reads the wall clock again once it is gone.

#include <cstdint>

#include "vocabulary/word_reviews.h"

namespace kiv::test {

class SimulatedClock {
 public:
  static constexpr std::int64_t kStart = 20000 * kiv::vocabulary::kSecondsPerDay;
  static constexpr std::int64_t kHour = 3600;
  static constexpr std::int64_t kDay = kiv::vocabulary::kSecondsPerDay;

  SimulatedClock() {
    now_ = kStart;
    kiv::vocabulary::setReviewClock(&read);
  }
  ~SimulatedClock() { kiv::vocabulary::setReviewClock(nullptr); }
  SimulatedClock(const SimulatedClock&) = delete;
  SimulatedClock& operator=(const SimulatedClock&) = delete;

  static std::int64_t now() { return now_; }
  static void set(std::int64_t seconds) { now_ = seconds; }
  static void advance(std::int64_t seconds) { now_ += seconds; }

 private:
  static std::int64_t read() { return now_; }
  static inline std::int64_t now_ = kStart;
};

}  // namespace kiv::test

#endif
