// Due order: the words whose review has come first, then the words never scored, then the
// rest; a word said badly comes back after a few other words; and the count of due words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivApi/vocabulary.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/review_clock.h"
#include "vocabulary/word_reviews.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::SimulatedClock;
using testing::ElementsAre;

std::string text(const KivWord* word) { return word != nullptr ? word->get() : "(null)"; }

// ana says "uno dos tres", luis "cuatro cinco"; no learner, so the schedule stays in memory.
class DueOrder : public testing::Test {
 protected:
  void SetUp() override {
    dialogs_.phrase(dialogs_.character("ana"), "c1", "uno|dos|tres");
    dialogs_.phrase(dialogs_.character("luis"), "c1", "cuatro|cinco");
    ASSERT_EQ(KivCreateWordList(), 5);
  }

  static void score(const char* word, int value) {
    kiv::vocabulary::recordWordReview(kiv::test::word(word), value);
  }

  static std::vector<std::string> next(int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(text(KivNextWord()));
    return words;
  }

  SimulatedClock clock_;
  Dialogs dialogs_;
};

TEST_F(DueOrder, DueWordsComeFirstThenTheWordsNeverScoredThenTheRest) {
  score("cuatro", 9000);  // due in three days
  clock_.advance(SimulatedClock::kHour);
  score("tres", 9000);  // an hour later
  clock_.advance(SimulatedClock::kDay);
  score("cinco", 9000);  // a day later
  clock_.set(SimulatedClock::kStart + 3 * SimulatedClock::kDay + 2 * SimulatedClock::kHour);

  KivSetSortOrder(KivSortOrder::Due);
  EXPECT_EQ(KivGetSortOrder(), KivSortOrder::Due);
  EXPECT_EQ(KivGetDueWordCount(), 2);
  EXPECT_EQ(text(KivCurrentWord()), "cuatro");  // the most overdue
  EXPECT_THAT(next(3), ElementsAre("tres", "uno", "dos"));
  // Passed over without a score, cuatro is still due.
  EXPECT_EQ(text(KivNextWord()), "cuatro");
  for (const char* word : {"cuatro", "tres", "uno", "dos"}) score(word, 9000);
  EXPECT_EQ(text(KivNextWord()), "cinco");
}

TEST_F(DueOrder, AWordSaidBadlyComesBackAfterAFewOtherWords) {
  KivSetSortOrder(KivSortOrder::Due);
  ASSERT_EQ(text(KivCurrentWord()), "uno");
  score("uno", 1000);
  EXPECT_EQ(KivGetDueWordCount(), 1);
  EXPECT_THAT(next(4), ElementsAre("dos", "tres", "cuatro", "uno"));
  score("uno", 9000);
  EXPECT_EQ(KivGetDueWordCount(), 0);
  // uno waits for another day, behind the words never scored, the first of them shown
  // longest ago.
  EXPECT_THAT(next(2), ElementsAre("cinco", "dos"));
}

TEST_F(DueOrder, WithFewWordsAdmittedAWordSaidBadlyComesBackSooner) {
  KivSetCharacterFilter(0, false);  // only luis's cuatro and cinco
  KivSetSortOrder(KivSortOrder::Due);
  ASSERT_EQ(text(KivCurrentWord()), "cuatro");
  score("cuatro", 1000);
  EXPECT_THAT(next(2), ElementsAre("cinco", "cuatro"));
}

TEST_F(DueOrder, TheDueCountHoldsTheAdmittedWordsWhoseReviewHasCome) {
  score("uno", 9000);
  score("dos", 9000);
  score("cuatro", 9000);
  EXPECT_EQ(KivGetDueWordCount(), 0);
  // Due three days on, and counted from six hours before.
  clock_.set(SimulatedClock::kStart + 3 * SimulatedClock::kDay - 7 * SimulatedClock::kHour);
  EXPECT_EQ(KivGetDueWordCount(), 0);
  clock_.advance(2 * SimulatedClock::kHour);
  EXPECT_EQ(KivGetDueWordCount(), 3);
  KivSetCharacterFilter(0, false);
  EXPECT_EQ(KivGetDueWordCount(), 1);
  score("cinco", 100);  // said badly: due at once
  EXPECT_EQ(KivGetDueWordCount(), 2);
}

TEST_F(DueOrder, PreviousStepsBackThroughTheWordsShownAndNextReplaysThem) {
  KivSetSortOrder(KivSortOrder::Due);
  EXPECT_THAT(next(3), ElementsAre("dos", "tres", "cuatro"));
  EXPECT_EQ(text(KivPreviousWord()), "tres");
  EXPECT_EQ(text(KivPreviousWord()), "dos");
  EXPECT_THAT(next(3), ElementsAre("tres", "cuatro", "cinco"));
}

}  // namespace
