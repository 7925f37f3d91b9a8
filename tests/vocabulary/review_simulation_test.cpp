// Sixty days of drills in due order by a simulated learner, who recalls a word with a
// chance that falls with the time since it was last said, as memory does, and says well
// what is recalled. Fixed seed and a simulated clock: every run is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kivApi/vocabulary.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/review_clock.h"
#include "vocabulary/word_reviews.h"

namespace {

using kiv::test::SimulatedClock;
using kiv::vocabulary::ReviewGrade;

constexpr int kDays = 60;
constexpr int kNewWordsADay = 6;
constexpr int kStepsADayAtMost = 400;

// The learner's own memory of each word, unknown to the schedule: a strength in days that
// grows when the word is recalled (more when it was nearly forgotten) and falls when not.
class Learner {
 public:
  int say(const std::string& word, std::int64_t now) {
    Memory& memory = memories_[word];
    if (memory.lastSaid < 0) memory.strength = 0.5 + 1.5 * uniform();
    const double days = static_cast<double>(now - memory.lastSaid) / SimulatedClock::kDay;
    const double chance =
        memory.lastSaid < 0 ? 0.7 : std::pow(1 + 19.0 / 81.0 * days / memory.strength, -0.5);
    const bool recalled = uniform() < chance;
    memory.strength =
        recalled ? memory.strength * (1.5 + 8 * (1 - chance)) : std::max(0.2, memory.strength / 2);
    memory.lastSaid = now;
    return recalled ? 6500 + static_cast<int>(3400 * uniform()) : 500 + static_cast<int>(2500 * uniform());
  }

 private:
  struct Memory {
    double strength = 1;
    std::int64_t lastSaid = -1;
  };
  double uniform() { return (static_cast<double>(random_()) + 0.5) / 4294967296.0; }

  std::mt19937 random_{20261226};
  std::map<std::string, Memory> memories_;
};

struct Shown {
  int day;
  std::string word;
  bool scored;
  ReviewGrade grade;
  double interval;   // days to the next review after this one
  double stability;  // days
};

class SixtyDays : public testing::Test {
 protected:
  void SetUp() override {
    const char* const phrases[] = {"agua|arbol|azul|barco|blanco",    "boca|brazo|caballo|cama|campo",
                                   "carta|cielo|ciudad|coche|comida", "dinero|escuela|fuego|gato|hombre",
                                   "isla|jardin|leche|libro|luna",    "madre|mano|mesa|nieve|noche"};
    KivCharacter* pedro = dialogs_.character("pedro");
    int number = 1;
    for (const char* phrase : phrases) dialogs_.phrase(pedro, "c" + std::to_string(number++), phrase);
    ASSERT_EQ(KivCreateWordList(), 30);
    for (int day = 0; day < kDays; ++day) drillOneDay(day);
  }

  // The learner drills in the morning, at a different hour each day, until no word is due,
  // taking a few new words a day; a word not wanted now is passed over.
  void drillOneDay(int day) {
    SimulatedClock::set(SimulatedClock::kStart + day * SimulatedClock::kDay + 8 * SimulatedClock::kHour +
                        (day * 7919 % 4) * SimulatedClock::kHour);
    dueAtStart_.push_back(KivGetDueWordCount());
    KivSetSortOrder(KivSortOrder::Due);
    int newWords = 0;
    int steps = 0;
    for (KivWord* word = KivCurrentWord(); word != nullptr; word = KivNextWord(), ++steps) {
      ASSERT_LT(steps, kStepsADayAtMost) << "day " << day << " never ends";
      const kiv::vocabulary::WordReview* review = kiv::vocabulary::wordReview(word->get());
      const bool wanted =
          review == nullptr ? newWords < kNewWordsADay : kiv::vocabulary::isDue(*review, now());
      if (!wanted) {
        if (KivGetDueWordCount() == 0) break;
        shown_.push_back({day, word->get(), false, ReviewGrade::Good, 0, 0});
        continue;
      }
      if (review == nullptr) ++newWords;
      kiv::vocabulary::recordWordReview(word, learner_.say(word->get(), now()));
      const kiv::vocabulary::WordReview* after = kiv::vocabulary::wordReview(word->get());
      shown_.push_back({day, word->get(), true, after->lastGrade, kiv::vocabulary::intervalDays(*after),
                        after->memory.stability});
      SimulatedClock::advance(20);
    }
  }

  static std::int64_t now() { return SimulatedClock::now(); }

  SimulatedClock clock_;
  kiv::test::Dialogs dialogs_;
  Learner learner_;
  std::vector<Shown> shown_;
  std::vector<int> dueAtStart_;
};

TEST_F(SixtyDays, AWordSaidBadlyComesBackTheSameDayAfterOtherWords) {
  int failures = 0;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (!shown_[i].scored || shown_[i].grade != ReviewGrade::Again) continue;
    ++failures;
    std::size_t back = i + 1;
    while (back < shown_.size() && shown_[back].day == shown_[i].day && shown_[back].word != shown_[i].word)
      ++back;
    ASSERT_LT(back, shown_.size()) << shown_[i].word << " on day " << shown_[i].day;
    EXPECT_EQ(shown_[back].day, shown_[i].day) << shown_[i].word;
    EXPECT_TRUE(shown_[back].scored) << shown_[i].word;
    EXPECT_GT(back, i + 1) << shown_[i].word << " came back at once";
  }
  EXPECT_GT(failures, 10);  // the learner does forget
}

TEST_F(SixtyDays, IntervalsGrowForWordsSaidWell) {
  std::map<std::string, const Shown*> last;
  int growths = 0;
  for (const Shown& s : shown_) {
    if (!s.scored) continue;
    const Shown* before = last[s.word];
    last[s.word] = &s;
    if (before == nullptr || before->day == s.day) continue;
    if (before->grade == ReviewGrade::Good && s.grade == ReviewGrade::Good) {
      // A short interval may stay at its one day while the stability grows toward the next.
      EXPECT_GT(s.stability, before->stability) << s.word << " on day " << s.day;
      EXPECT_GE(s.interval, before->interval) << s.word << " on day " << s.day;
      ++growths;
    }
  }
  EXPECT_GT(growths, 30);
  // By the end most words wait weeks.
  std::vector<double> finals;
  for (const auto& [word, s] : last) finals.push_back(s->interval);
  ASSERT_EQ(finals.size(), 30u);
  std::sort(finals.begin(), finals.end());
  EXPECT_GE(finals[15], 14.0);
  EXPECT_GE(finals.back(), 30.0);
}

TEST_F(SixtyDays, TheWordsDueEachDayStayFew) {
  std::ostringstream days;
  for (const int due : dueAtStart_) days << due << ' ';
  SCOPED_TRACE("due each morning: " + days.str());
  // Past the first days, while new words still come in, a few of the thirty each day.
  for (int day = 7; day < kDays; ++day) EXPECT_LE(dueAtStart_[static_cast<std::size_t>(day)], 10) << day;
  int sum = 0;
  for (int day = 30; day < kDays; ++day) sum += dueAtStart_[static_cast<std::size_t>(day)];
  EXPECT_LE(sum, 3 * (kDays - 30));
  const auto reviews = std::count_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.scored; });
  EXPECT_LT(reviews, 30 * kDays / 4);
}

}  // namespace
