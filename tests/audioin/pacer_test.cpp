/*
 * Checks the arithmetic that turns elapsed time into a number of samples due, and its inverse.
 * Both tests hand the pacer made-up time points instead of reading the clock, so nothing sleeps
 * and the results do not depend on the machine. restart() sets the origin that dueAt() and
 * whenDue() count from, so it comes first.
 */
#include "pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kiv::audioin {
namespace {

using std::chrono::milliseconds;

struct PaceCase {
  std::uint32_t rate;
  double speed;
  int elapsedMs;
  std::uint64_t due;
};

TEST(Pacer, MakesRateTimesSpeedSamplesDuePerSecond) {
  const PaceCase cases[] = {
      {16000, 1.0, 0, 0},       {16000, 1.0, 100, 1600},   {16000, 1.0, 1000, 16000},
      {16000, 4.0, 250, 16000}, {22050, 2.5, 1000, 55125}, {8000, 1000.0, 10, 80000},
      {16000, 0.5, 1000, 8000},
  };
  const Pacer::Clock::time_point start{std::chrono::seconds(1000)};
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz x" << c.speed << " after " << c.elapsedMs << " ms");
    Pacer pacer(c.rate, c.speed);
    pacer.restart(start);
    EXPECT_EQ(pacer.dueAt(start + milliseconds(c.elapsedMs)), c.due);
    EXPECT_EQ(pacer.dueAt(start - milliseconds(5)), 0u);  // a clock read before the restart
  }
}

TEST(Pacer, SamplesAreDueFromTheMomentItNamesAndNotBefore) {
  const Pacer::Clock::time_point start{std::chrono::seconds(50)};
  for (const double speed : {1.0, 3.0, 17.5}) {
    Pacer pacer(16000, speed);
    pacer.restart(start);
    for (const std::uint64_t n : {1u, 160u, 1599u, 1600u, 48000u}) {
      const Pacer::Clock::time_point when = pacer.whenDue(n);
      EXPECT_GE(pacer.dueAt(when), n) << n << " at x" << speed;
      // At 16000 Hz a sample lasts 62.5 us at x1 and about 3.6 us at x17.5; whenDue() may round
      // up, but by less than 20 us.
      EXPECT_LT(pacer.dueAt(when - std::chrono::microseconds(20)), n) << n << " at x" << speed;
    }
  }
}

}  // namespace
}  // namespace kiv::audioin
