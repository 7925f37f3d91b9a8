// The "word.review" text: written and read back exactly, a damaged record costing only its
// own word, and a file that is no review file, or of a later version, telling so.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/review_file.h"

namespace {

using kiv::vocabulary::formatReviewFile;
using kiv::vocabulary::parseReviewFile;
using kiv::vocabulary::ReviewFileRead;
using kiv::vocabulary::ReviewGrade;
using kiv::vocabulary::WordReview;
using kiv::vocabulary::WordReviews;

// The explicit size lets a text with a zero byte in it reach the parser whole, as the garbage case
// in the last test needs.
ReviewFileRead parse(const std::string& text, WordReviews* reviews) {
  return parseReviewFile(reinterpret_cast<const unsigned char*>(text.data()), text.size(), reviews);
}

TEST(ReviewFile, WhatIsWrittenReadsBackExactly) {
  WordReviews reviews;
  // The fields go in the order due, last review, stability and difficulty, reviews, lapses, grade.
  // Due lies 259200 seconds after the review, which is three days.
  reviews["casa"] = {1728259200, 1728000000, {3.173, 5.282335}, 1, 0, ReviewGrade::Good};
  // The word's literal is split after \xF1 because the following a is a hex digit and would be
  // read into the escape. 0.1 / 3 has no short decimal form, so it only survives if enough digits
  // are written. Due equal to the last review must be accepted too.
  reviews
      ["ma\xF1"
       "ana"] = {1728000060, 1728000060, {0.1 / 3, 9.999999999}, 7, 3, ReviewGrade::Again};
  const std::string text = formatReviewFile(reviews);
  // The inner find stops at the end of the first line and the outer one at the end of the second,
  // so both heading lines are compared, with their line ends.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "kivApi word review 1\n# due last-review stability difficulty reviews lapses grade word\n");
  // The leading line break ties the match to the start of a line. The grade is written as its
  // number: Good as 3.
  EXPECT_NE(text.find("\n1728259200 1728000000 3.173 5.282335 1 0 3 casa\n"), std::string::npos);

  WordReviews read;
  ASSERT_EQ(parse(text, &read), ReviewFileRead::Read);
  ASSERT_EQ(read.size(), 2u);
  for (const auto& [word, review] : reviews) {
    SCOPED_TRACE(word);
    // at() throws for a missing word, so together with the size check this shows that both maps
    // hold the same words.
    const WordReview& back = read.at(word);
    EXPECT_EQ(back.due, review.due);
    EXPECT_EQ(back.lastReview, review.lastReview);
    EXPECT_EQ(back.memory.stability, review.memory.stability);  // exactly: shortest round trip
    EXPECT_EQ(back.memory.difficulty, review.memory.difficulty);
    EXPECT_EQ(back.reviews, review.reviews);
    EXPECT_EQ(back.lapses, review.lapses);
    EXPECT_EQ(back.lastGrade, review.lastGrade);
  }
}

TEST(ReviewFile, ADamagedRecordLosesOnlyItsOwnWord) {
  // After the first row, each line is the valid record with one thing wrong, so its loss can be
  // put down to that one thing.
  const char* const damaged[] = {
      "rota",
      "1728259200 1728000000 3.1 5.2 1 0 3",                // no word
      "1728259200 1728000000 3.1 5.2 1 0 3 ",               // an empty word
      "1728259200 1728000000 3.1 5.2 1 0 rota",             // a field short
      "1728259200 1728000000 0 5.2 1 0 3 rota",             // stability 0
      "1728259200 1728000000 nan 5.2 1 0 3 rota",           // not a number
      "1728259200 1728000000 inf 5.2 1 0 3 rota",           // no end
      "1728259200 1728000000 3.1 10.5 1 0 3 rota",          // difficulty beyond 10
      "1728259200 1728000000 3.1 0.5 1 0 3 rota",           // difficulty below 1
      "1728259200 1728000000 3.1 5.2 0 0 3 rota",           // never reviewed
      "1728259200 1728000000 3.1 5.2 1 2 3 rota",           // more lapses than reviews
      "1728259200 1728000000 3.1 5.2 1 0 5 rota",           // no such grade
      "1727000000 1728000000 3.1 5.2 1 0 3 rota",           // due before it was reviewed
      "1728259200 -5 3.1 5.2 1 0 3 rota",                   // before the epoch
      "1728259200x 1728000000 3.1 5.2 1 0 3 rota",          // a number with more after it
      "1728259200  1728000000 3.1 5.2 1 0 3 rota",          // an empty field
      "99999999999999999999 1728000000 3.1 5.2 1 0 3 rota"  // beyond 64 bits
  };
  for (const char* line : damaged) {
    SCOPED_TRACE(line);
    WordReviews read;
    // The good record for casa follows the damaged line, so the parser has to go on past the
    // damage to find it.
    const std::string text =
        std::string("kivApi word review 1\n") + line + "\n1728259200 1728000000 3.1 5.2 1 0 3 casa\n";
    ASSERT_EQ(parse(text, &read), ReviewFileRead::Read);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read.count("casa"), 1u);
  }
  WordReviews read;
  // A word of 64 letters is dropped as well, and the file still counts as read.
  ASSERT_EQ(parse("kivApi word review 1\n1 0 1 1 1 0 3 " + std::string(64, 'a') + "\n", &read),
            ReviewFileRead::Read);
  EXPECT_TRUE(read.empty());
}

TEST(ReviewFile, TheFirstLineTellsAReviewFileAndItsVersion) {
  struct Case {
    std::string text;
    ReviewFileRead read;
    std::size_t records;
  };
  const std::string record = "1728259200 1728000000 3.1 5.2 1 0 3 casa\n";
  // A later version is told apart from damage, yet gives no records even if they look familiar.
  // Line ends of both kinds, notes, blank lines and a last record without a line end are accepted.
  const Case cases[] = {
      {"", ReviewFileRead::Damaged, 0},
      {record, ReviewFileRead::Damaged, 0},
      {"# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n", ReviewFileRead::Damaged,
       0},
      {std::string("\0\xFF\x01garbage", 10), ReviewFileRead::Damaged, 0},
      {"kivApi word review\n" + record, ReviewFileRead::Damaged, 0},
      {"kivApi word review 0\n" + record, ReviewFileRead::Damaged, 0},
      {"kivApi word review 1x\n" + record, ReviewFileRead::Damaged, 0},
      {"kivApi word review 2\n" + record, ReviewFileRead::Newer, 0},
      {"kivApi word review 1\n", ReviewFileRead::Read, 0},
      {"kivApi word review 1\r\n# a note\r\n\r\n1728259200 1728000000 3.1 5.2 1 0 3 casa\r\n",
       ReviewFileRead::Read, 1},
      {"kivApi word review 1\n1728259200 1728000000 3.1 5.2 1 0 3 casa", ReviewFileRead::Read, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WordReviews read;
    // The entry put in beforehand must be gone after each parse, also when the text is refused:
    // the result replaces the map and is not merged into it.
    read["stale"] = WordReview();
    EXPECT_EQ(parse(c.text, &read), c.read);
    EXPECT_EQ(read.size(), c.records);
  }
}

}  // namespace
