// The memory model behind the due order: recall decays along its curve, and each grade moves
// the word's stability and difficulty the way it should.
#include <gtest/gtest.h>

#include "vocabulary/memory_model.h"
#include "vocabulary/review_schedule.h"

namespace {

using kiv::vocabulary::daysUntilRecall;
using kiv::vocabulary::firstMemory;
using kiv::vocabulary::MemoryState;
using kiv::vocabulary::nextMemory;
using kiv::vocabulary::recallProbability;
using kiv::vocabulary::ReviewGrade;

// Stability is the number of days after which recall has dropped to 0.9. daysUntilRecall is
// checked as the inverse of that curve: for a stability of 40, a target of 0.9 must give back 40
// days.
TEST(MemoryModel, RecallFallsToNinetyPercentWhenTheStabilityHasPassed) {
  for (const double stability : {0.5, 1.0, 3.173, 40.0, 1000.0}) {
    SCOPED_TRACE(stability);
    EXPECT_DOUBLE_EQ(recallProbability(stability, 0), 1.0);
    EXPECT_NEAR(recallProbability(stability, stability), 0.9, 1e-12);
    EXPECT_NEAR(daysUntilRecall(stability, 0.9), stability, 1e-9);
    EXPECT_GT(recallProbability(stability, stability / 2), recallProbability(stability, stability * 2));
  }
}

// The grades are listed from worst to best and compared as neighbours, so three comparisons
// establish the whole order.
TEST(MemoryModel, ABetterFirstGradeGivesAStablerEasierWord) {
  const ReviewGrade grades[] = {ReviewGrade::Again, ReviewGrade::Hard, ReviewGrade::Good, ReviewGrade::Easy};
  for (int i = 1; i < 4; ++i) {
    const MemoryState worse = firstMemory(grades[i - 1]);
    const MemoryState better = firstMemory(grades[i]);
    EXPECT_GT(better.stability, worse.stability) << i;
    EXPECT_LT(better.difficulty, worse.difficulty) << i;
  }
  // Pins one absolute value, as the comparisons above would still pass if all the stabilities were
  // scaled together. The schedule test below expects a first Good to be due after three days.
  EXPECT_NEAR(firstMemory(ReviewGrade::Good).stability, 3.173, 1e-9);
}

// The word starts with stability 10 and difficulty 5 and is reviewed after 10 days, just when its
// recall stands at 0.9. Good must then lift the stability above 20, Hard must land between 10 and
// the Good result, and Again must fall below 10.
TEST(MemoryModel, RecallGrowsTheStabilityAndALapseShrinksIt) {
  const MemoryState known{10, 5};
  const MemoryState recalled = nextMemory(known, 10, ReviewGrade::Good);
  const MemoryState hard = nextMemory(known, 10, ReviewGrade::Hard);
  const MemoryState forgotten = nextMemory(known, 10, ReviewGrade::Again);
  EXPECT_GT(recalled.stability, 2 * known.stability);
  EXPECT_GT(hard.stability, known.stability);
  EXPECT_LT(hard.stability, recalled.stability);
  EXPECT_LT(forgotten.stability, known.stability);
  EXPECT_GT(forgotten.difficulty, known.difficulty);
  EXPECT_GT(hard.difficulty, recalled.difficulty);
  // Recalled later, when it was harder to recall, the word gains more.
  EXPECT_GT(nextMemory(known, 20, ReviewGrade::Good).stability, recalled.stability);
}

// An elapsed time of 0.01 days is about a quarter of an hour. From a stability of 3, Good must end
// between 3 and 6, and below what the same grade earns after the full three days.
TEST(MemoryModel, AReviewTheSameDayMovesTheStabilityOnlyALittle) {
  const MemoryState known{3, 5};
  const MemoryState again = nextMemory(known, 0.01, ReviewGrade::Again);
  const MemoryState good = nextMemory(known, 0.01, ReviewGrade::Good);
  EXPECT_LT(again.stability, known.stability);
  EXPECT_GT(good.stability, known.stability);
  EXPECT_LT(good.stability, 2 * known.stability);
  EXPECT_LT(good.stability, nextMemory(known, 3, ReviewGrade::Good).stability);
}

// Two hundred repeats drive each word towards its limits: Again pushes stability down and
// difficulty up, while Easy after very long gaps does the opposite. The comparisons admit equality
// because a value may rest on its limit.
TEST(MemoryModel, StabilityAndDifficultyStayInTheirRanges) {
  MemoryState hardest = firstMemory(ReviewGrade::Again);
  MemoryState easiest = firstMemory(ReviewGrade::Easy);
  for (int i = 0; i < 200; ++i) {
    hardest = nextMemory(hardest, 2, ReviewGrade::Again);
    easiest = nextMemory(easiest, 100000, ReviewGrade::Easy);
  }
  EXPECT_GE(hardest.stability, kiv::vocabulary::kMinStability);
  EXPECT_LE(hardest.difficulty, kiv::vocabulary::kMaxDifficulty);
  EXPECT_LE(easiest.stability, kiv::vocabulary::kMaxStability);
  EXPECT_GE(easiest.difficulty, kiv::vocabulary::kMinDifficulty);
}

// A null previous review stands for a word never scored before.
TEST(ReviewSchedule, ScoresGradeAndScheduleTheWord) {
  using kiv::vocabulary::reviewed;
  using kiv::vocabulary::WordReview;
  constexpr std::int64_t kNow = 1000000;
  constexpr std::int64_t kDay = kiv::vocabulary::kSecondsPerDay;
  struct Case {
    int score;
    ReviewGrade grade;
    std::int64_t dueAfter;  // seconds after the review
  };
  // The scores sit on both sides of each grade boundary: 3499 is still Again and 3500 is Hard,
  // 5999 is still Hard and 6000 is Good. Again is due at the moment of the review itself.
  const Case cases[] = {
      {0, ReviewGrade::Again, 0},          {3499, ReviewGrade::Again, 0},
      {3500, ReviewGrade::Hard, kDay},     {5999, ReviewGrade::Hard, kDay},
      {6000, ReviewGrade::Good, 3 * kDay}, {10000, ReviewGrade::Good, 3 * kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const WordReview first = reviewed(nullptr, c.score, kNow);
    EXPECT_EQ(first.lastGrade, c.grade);
    EXPECT_EQ(first.due - first.lastReview, c.dueAfter);
    EXPECT_EQ(first.reviews, 1);
    EXPECT_EQ(first.lapses, c.grade == ReviewGrade::Again ? 1 : 0);
  }
  // A word said well again when it is due waits longer the next time.
  const WordReview first = reviewed(nullptr, 9000, kNow);
  // The second review takes place exactly when the first falls due, three days on, and its own
  // interval must be longer than those three days.
  const WordReview second = reviewed(&first, 9000, first.due);
  EXPECT_EQ(second.reviews, 2);
  EXPECT_GT(second.due - second.lastReview, first.due - first.lastReview);
  // A clock set back counts as no time at all.
  const WordReview early = reviewed(&first, 9000, kNow - 10 * kDay);
  // This review is dated ten days before the one stored in first, so the raw difference is
  // negative; a good score must still not lower the stability.
  EXPECT_GE(early.memory.stability, first.memory.stability);
}

}  // namespace
