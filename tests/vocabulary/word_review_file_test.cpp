// The learner's "word.review" beside "word.stat": every drill score writes it, the next
// build reads it, the words of other lists stay in it, a damaged one only resets the
// schedule, and a file the library cannot read is never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/vocabulary.h"
#include "support/test_support.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/review_clock.h"
#include "vocabulary/word_reviews.h"

namespace {

using kiv::test::readFile;
using kiv::test::SimulatedClock;
using kiv::test::word;
using kiv::test::writeFile;
using kiv::vocabulary::wordReview;

// The directory follows from the profile and the mission that SetUp makes current, so these names
// have to change together.
const std::string kDirectory = "Vorlant/data/profiles/maria/statistics/mission1/";
const std::string kReviews = kDirectory + "word.review";
const std::string kStats = kDirectory + "word.stat";

// maria drills pedro's "hola casa perro" in mission1.
class WordReviewFile : public testing::Test {
 protected:
  // The profile is saved and loaded before it is made current. The list is not built here, because
  // several tests first put a review file in place for the build to read.
  void SetUp() override {
    ASSERT_TRUE(KivSaveProfiles("maria", "female", "Maria", "Mary", "mah-REE-ah"));
    KivLoadProfiles();
    KivSetCurrentProfile("maria");
    KivSetCurrentMission("mission1");
    dialogs_.phrase(dialogs_.character("pedro"), "c1", "hola|casa|perro");
  }

  // The profile table does not free its records, so they are deleted here, and the pointers are
  // cleared so that the table keeps none to freed memory.
  void TearDown() override {
    KivProfileTable& profiles = kiv::state().profileTable;
    for (KivProfilePItem* item = profiles.First(); item != nullptr; item = profiles.Next(item)) {
      delete item->record;
      item->record = nullptr;
    }
  }

  // The clear is needed because a built list is returned unchanged, and then the file would not be
  // read again. The function returns void because ASSERT_EQ leaves it with a bare return.
  static void build() {
    KivClearWordList();
    ASSERT_EQ(KivCreateWordList(), 3);
  }

  static void score(const char* text, int value) { kiv::vocabulary::recordWordReview(word(text), value); }

  // The schedule gets its time from this clock, so a test can move it forward without waiting.
  SimulatedClock clock_;
  kiv::test::Dialogs dialogs_;
};

TEST_F(WordReviewFile, EveryScoreIsWrittenAndTheNextBuildReadsItBack) {
  build();
  score("hola", 9000);
  clock_.advance(60);
  score("casa", 1000);
  ASSERT_TRUE(kiv::test::exists(kReviews));
  // This is a copy and not a pointer, since the next build replaces the reviews and the values
  // from before are still needed for the comparison.
  const kiv::vocabulary::WordReview hola = *wordReview("hola");

  KivSetSortOrder(KivSortOrder::Due);
  build();
  ASSERT_NE(wordReview("hola"), nullptr);
  EXPECT_EQ(wordReview("hola")->due, hola.due);
  EXPECT_EQ(wordReview("hola")->memory.stability, hola.memory.stability);
  // A word that was never scored has no review at all, and it does not count as due either.
  EXPECT_EQ(wordReview("perro"), nullptr);
  // The low score of 1000 makes "casa" due at once, while 9000 puts "hola" off to a later time.
  EXPECT_EQ(KivGetDueWordCount(), 1);
  // In due order the rebuilt list stands on the word said badly.
  EXPECT_STREQ(KivCurrentWord()->get(), "casa");
}

// The text is taken once after saving and compared at the end, so neither a score, nor a damaged
// review file, nor a rebuild may touch the statistics.
TEST_F(WordReviewFile, TheWordStatisticsFileStaysAsItWas) {
  build();
  word("hola")->setCurrentScore(8000);
  KivSaveWordStatistics();
  const std::string stats = readFile(kStats);
  score("hola", 8000);
  writeFile(kReviews, "damaged\n");
  build();
  score("casa", 2000);
  EXPECT_EQ(readFile(kStats), stats);
}

TEST_F(WordReviewFile, TheRecordsOfWordsNotInTheListAreKept) {
  // "gato" is in no loaded phrase. Its line must come through the rewrite exactly as it stands,
  // numbers included.
  const std::string gato = "1728259200 1728000000 3.173 5.282335 1 0 3 gato\n";
  writeFile(kReviews, "kivApi word review 1\n" + gato);
  build();
  score("hola", 9000);
  const std::string text = readFile(kReviews);
  // The line break in front makes sure the record begins a line of its own.
  EXPECT_NE(text.find("\n" + gato), std::string::npos);
  EXPECT_NE(text.find(" hola\n"), std::string::npos);
}

TEST_F(WordReviewFile, ADamagedFileOnlyResetsTheSchedule) {
  // The cases are an empty file, binary bytes, a heading without its version number and the
  // heading of another file kind. The second needs its length of 11 given, because it begins with
  // a zero byte and would otherwise be an empty string.
  const std::string damaged[] = {
      "", std::string("\0\xFF\x13garbage\n", 11), "kivApi word review\nhola\n",
      "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n"};
  for (const std::string& contents : damaged) {
    SCOPED_TRACE(contents);
    // This replaces what the round before wrote, and the build then has to drop that round's
    // review of "hola" from memory too.
    writeFile(kReviews, contents);
    build();
    EXPECT_EQ(wordReview("hola"), nullptr);
    EXPECT_EQ(KivGetDueWordCount(), 0);
    score("hola", 1000);
    // Written anew as a review file.
    EXPECT_EQ(readFile(kReviews).rfind("kivApi word review 1\n", 0), 0u);
    // Reading the file back shows that the rewritten file is complete and not just headed
    // correctly.
    build();
    ASSERT_NE(wordReview("hola"), nullptr);
  }
}

TEST_F(WordReviewFile, AFileTheLibraryCannotReadIsNeverReplaced) {
  // Only the number in the heading differs from the known form. That marks the file as one to
  // keep, not as a damaged one to write anew.
  const std::string newer = "kivApi word review 2\nwhatever the next version holds\n";
  writeFile(kReviews, newer);
  build();
  EXPECT_EQ(wordReview("hola"), nullptr);
  score("hola", 9000);
  EXPECT_EQ(readFile(kReviews), newer);
  // The schedule still works for this run.
  ASSERT_NE(wordReview("hola"), nullptr);
  EXPECT_EQ(wordReview("hola")->reviews, 1);

  std::filesystem::remove(kReviews);
  // A directory in the file's place cannot be read as a file either, and writing a score must not
  // remove it.
  std::filesystem::create_directory(kReviews);
  build();
  score("hola", 9000);
  EXPECT_TRUE(std::filesystem::is_directory(kReviews));
}

TEST_F(WordReviewFile, WithoutALearnerTheScheduleStaysInMemory) {
  // No profile of this name was saved, so there is no place to store reviews, and scoring must not
  // create one.
  KivSetCurrentProfile("nadie");
  build();
  score("hola", 1000);
  EXPECT_EQ(KivGetDueWordCount(), 1);
  EXPECT_FALSE(kiv::test::exists("Vorlant/data/profiles/nadie"));
}

}  // namespace
