/*
 * Checks how word scores are saved to and read back from a profile's word.stat, a colon-separated
 * text file. A test fills the word table in the shared state, takes the key array that fixes the
 * order of the records, then saves or loads and compares file text or scores. The fixture owns the
 * words while the table holds plain pointers to them, and the key array is freed by the table's
 * count, so keys go before the table is reset. The last test skips the shared state and hands raw
 * bytes straight to the reader.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kivApi/records.h"
#include "learner/word_stats_file.h"
#include "learner_fixture.h"

namespace kiv::test {
namespace {

// Belongs to the profile and mission that SetUp selects. A test that changes the mission has to
// build its own path.
const std::string kWordStat = kProfiles + "anna/statistics/m1/word.stat";

// A word list of the given words, with its keys taken as the word list takes them.
class WordStatisticsTest : public LearnerTest {
 protected:
  void SetUp() override { useProfile("anna", "m1"); }

  // The order matters: freeKeys takes the number of strings from the table, so a reset before it
  // would leave them unfreed.
  void TearDown() override {
    freeKeys();
    state().wordTable.Reset();
    LearnerTest::TearDown();
  }

  // Adding a text a second time makes loads fill the new word; the earlier KivWord stays alive in
  // words_, so pointers a test still holds remain valid.
  KivWord* addWord(const char* text) {
    words_.push_back(std::make_unique<KivWord>());
    words_.back()->set(text);
    state().wordTable.Add(text, words_.back().get(), true);
    return words_.back().get();
  }

  // The array is a snapshot, so this comes after the last addWord of a session. It frees the old
  // array first, which requires that the table still holds as many words as when that array was
  // taken.
  void takeKeys() {
    freeKeys();
    state().wordKeys = state().wordTable.Keys();
  }

  // Frees the key strings and then the array holding them. Setting the pointer to null lets
  // TearDown call this again after a test has already done so.
  void freeKeys() {
    KivState& s = state();
    if (s.wordKeys == nullptr) return;
    for (int i = 0; i < s.wordTable.Count(); ++i) std::free(s.wordKeys[i]);
    std::free(s.wordKeys);
    s.wordKeys = nullptr;
  }

  std::vector<std::unique_ptr<KivWord>> words_;
};

// One of four words has an attempt, hence 25 percent. The single score of 50 becomes both the high
// score and the first history place, with one attempt. The third word shows that spaces and bytes
// above 0x7f are written unchanged.
TEST_F(WordStatisticsTest, TheFileListsEveryWordAndTheShareAttempted) {
  addWord("hola")->setCurrentScore(50);
  addWord("adios");
  // The literal is split because a hex escape takes in as many hex digits as follow: unsplit, the
  // final letter a would become part of the escape.
  addWord(
      "se\xf1or garc\xed"
      "a");
  addWord("uno");
  takeKeys();
  KivSaveWordStatistics();
  EXPECT_EQ(readFile(kWordStat),
            "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n\nWord Count: 4\n"
            "1:hola:50:50:0:0:0:0:1\n2:adios:0:0:0:0:0:0:0\n3:se\xf1or garc\xed"
            "a:0:0:0:0:0:0:0\n"
            "4:uno:0:0:0:0:0:0:0\n\nPercent completed: 25\n");
}

// A session without one character has none of its words: their records stay in the file,
// once each, after this list's own, and count in Word Count and Percent completed.
TEST_F(WordStatisticsTest, RecordsOfWordsNotInTheListAreKept) {
  // The stored file holds casa twice, hola with an older score, gato with a high score alone and a
  // word too long to be kept. Its numbering and its summary lines disagree with its records, so
  // neither can be copied over.
  writeFile(kWordStat,
            "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n\nWord Count: 3\n"
            "1:casa:7000:7000:0:0:0:0:1\n2:hola:10:10:0:0:0:0:1\n3:perro:0:0:0:0:0:0:0\n"
            "4:casa:1:1:1:1:1:1:1\n5:gato:300\n6:" +
                std::string(200, 'w') +  // longer than any word
                ":1:2:3:4:5:6:7\n\nPercent completed: 66\n");
  addWord("hola")->setCurrentScore(50);
  addWord("uno");
  takeKeys();
  KivSaveWordStatistics();
  // The list's hola replaces the stored 10 by 50, the first casa wins over the second, and gato's
  // absent fields become zeros. Five words remain and two of them, hola and casa, have attempts: 2
  // of 5 is 40 percent. The 300 of gato does not count, as its attempts are 0.
  EXPECT_EQ(readFile(kWordStat),
            "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n\nWord Count: 5\n"
            "1:hola:50:50:0:0:0:0:1\n2:uno:0:0:0:0:0:0:0\n3:casa:7000:7000:0:0:0:0:1\n"
            "4:perro:0:0:0:0:0:0:0\n5:gato:300:0:0:0:0:0:0\n\nPercent completed: 40\n");

  // The next session has casa again, and its scores come back.
  freeKeys();
  state().wordTable.Reset();
  KivWord* casa = addWord("casa");
  takeKeys();
  KivLoadWordStatistics();
  EXPECT_EQ(casa->getScore(1), 7000);
  EXPECT_EQ(casa->getAttempts(), 1);
}

// A file that is there but cannot be read gave this run no scores: it is never replaced.
TEST_F(WordStatisticsTest, AFileThatCannotBeReadIsNeverReplaced) {
  addWord("hola")->setCurrentScore(50);
  takeKeys();
  // Proves that saving works here before the path is blocked, and leaves the directory in place
  // for mkfifo.
  KivSaveWordStatistics();
  ASSERT_TRUE(exists(kWordStat));
  std::filesystem::remove(kWordStat);
  // A FIFO exists but is no regular file. With no writer at the other end, a plain blocking open
  // for reading would hang the test.
  ASSERT_EQ(::mkfifo(kWordStat.c_str(), 0644), 0);
  KivLoadWordStatistics();  // returns at once
  // Capturing starts after the load, so the report checked below can only come from the save.
  testing::internal::CaptureStderr();
  KivSaveWordStatistics();
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_fifo(kWordStat));
  EXPECT_NE(report.find("Warning(KivSaveWordStatistics): '"), std::string::npos) << report;
  EXPECT_NE(report.find("word.stat' could not be read and is left as it is"), std::string::npos) << report;
}

TEST_F(WordStatisticsTest, NoWordAttemptedGivesZeroPercent) {
  addWord("hola");
  addWord("adios");
  addWord("uno");
  takeKeys();
  KivSaveWordStatistics();
  EXPECT_NE(readFile(kWordStat).find("\n\nPercent completed: 0\n"), std::string::npos);
}

// Swapping the first and third key turns a, b, c into c, b, a. Record numbers follow the position
// in the key array, not the order of adding. A swap keeps each string in the array once, so
// freeKeys still works.
TEST_F(WordStatisticsTest, RecordsFollowTheOrderOfTheWordKeys) {
  addWord("a");
  addWord("b");
  addWord("c");
  takeKeys();
  std::swap(state().wordKeys[0], state().wordKeys[2]);
  KivSaveWordStatistics();
  EXPECT_NE(readFile(kWordStat).find("1:c:0:0:0:0:0:0:0\n2:b:0:0:0:0:0:0:0\n3:a:"), std::string::npos);
}

// History has five places: of the six scores for adios the oldest, 10, drops out, while attempts
// still count 6. The two scores of hola fill two places and leave three zeros.
TEST_F(WordStatisticsTest, ScoresComeBackButLowAndTotalStayAsTheyWere) {
  KivWord* hola = addWord("hola");
  hola->setCurrentScore(50);
  hola->setCurrentScore(60);
  KivWord* adios = addWord("adios");
  for (int score : {10, 20, 30, 40, 50, 70}) adios->setCurrentScore(score);
  takeKeys();
  KivSaveWordStatistics();

  // Fresh words under the same texts stand for the next session. The count stays at two, so the
  // key array taken above still fits the table.
  KivWord* holaBack = addWord("hola");
  KivWord* adiosBack = addWord("adios");
  // The file has no field for the low or total score. Nonzero values make it visible if a load
  // were to overwrite them with zeros.
  holaBack->setLowScore(7);
  holaBack->setTotalScore(9);
  KivLoadWordStatistics();
  EXPECT_EQ(holaBack->getScore(1), 60);
  EXPECT_EQ(holaBack->getAttempts(), 2);
  const int holaHistory[] = {50, 60, 0, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(holaBack->getPreviousScore(i), holaHistory[i]) << i;
  EXPECT_EQ(holaBack->getScore(0), 7);
  EXPECT_EQ(holaBack->getScore(2), 9);
  const int adiosHistory[] = {20, 30, 40, 50, 70};  // oldest first
  for (int i = 0; i < 5; ++i) EXPECT_EQ(adiosBack->getPreviousScore(i), adiosHistory[i]) << i;
  EXPECT_EQ(adiosBack->getAttempts(), 6);
  EXPECT_EQ(adiosBack->getScore(1), 70);
}

TEST_F(WordStatisticsTest, NothingIsSavedOrLoadedWithoutWordKeysFileOrProfile) {
  KivWord* hola = addWord("hola");
  KivSaveWordStatistics();  // the word list never took its keys
  EXPECT_FALSE(exists(kWordStat));
  KivLoadWordStatistics();  // no file
  EXPECT_EQ(hola->getScore(1), 0);

  takeKeys();
  KivSetCurrentProfile("nobody");
  KivSaveWordStatistics();
  EXPECT_FALSE(exists(kWordStat));
}

// Saving with an empty list must not rewrite the file at all, so the comparison is of the whole
// text.
TEST_F(WordStatisticsTest, AnEmptiedWordListLeavesTheStoredScoresAlone) {
  addWord("hola")->setCurrentScore(40);
  takeKeys();
  KivSaveWordStatistics();
  const std::string stored = readFile(kWordStat);
  // Must come before the reset, while the table still counts the one key to free.
  freeKeys();
  state().wordTable.Reset();  // as a cleared word list leaves it
  state().wordKeys = state().wordTable.Keys();
  KivSaveWordStatistics();
  EXPECT_EQ(readFile(kWordStat), stored);
}

TEST_F(WordStatisticsTest, WithNoMissionTheFileLiesInTheStatisticsDirectory) {
  addWord("hola");
  takeKeys();
  copyText(state().currentMission, "");
  KivSaveWordStatistics();
  EXPECT_TRUE(exists(kProfiles + "anna/statistics/word.stat"));
}

TEST_F(WordStatisticsTest, AFailedRewriteLeavesTheOldFileWhole) {
  addWord("hola")->setCurrentScore(40);
  takeKeys();
  KivSaveWordStatistics();
  const std::string before = readFile(kWordStat);
  state().wordTable.Lookup("hola")->setCurrentScore(90);
  // Half the old size makes the write fail midway. The old text must survive, and the directory
  // listing shows that no partial file is left beside it.
  platform::faults::setWriteBudget(static_cast<long>(before.size() / 2));
  KivSaveWordStatistics();
  platform::faults::reset();
  EXPECT_EQ(readFile(kWordStat), before);
  EXPECT_EQ(filesIn(kProfiles + "anna/statistics/m1"), std::vector<std::string>{"word.stat"});

  platform::faults::failDirectoryCreations(100);  // directories that exist still take the file
  KivSaveWordStatistics();
  platform::faults::reset();
  EXPECT_NE(readFile(kWordStat).find(":90:"), std::string::npos);
}

// Unlike m1 in the test above, m2 has no directory yet, so a failed creation leaves no place for
// the file.
TEST_F(WordStatisticsTest, ADirectoryThatCannotBeCreatedMeansNoFile) {
  addWord("hola");
  takeKeys();
  copyText(state().currentMission, "m2");
  platform::faults::failDirectoryCreations(100);
  KivSaveWordStatistics();
  platform::faults::reset();
  EXPECT_FALSE(exists(kProfiles + "anna/statistics/m2"));
}

// One damaged input and the values the word must have afterwards. An expected -1 means that the
// reader left the field as the test had set it, while 0 means that it stored a zero.
struct ReadCase {
  const char* what;
  std::string file;
  int high;
  int history[5];
  int attempts;
};

// Number fields are read as far as they are numeric: abc gives 0, 1x gives 1, a leading space or
// plus sign is accepted, and 99999999999 is held at 2147483647. Adjacent colons count as one
// separator. Inputs with zero bytes go through bytes(), since a string built from a plain literal
// ends at the first one.
TEST_F(WordStatisticsTest, DamagedFilesAreReadAsFarAsTheyGo) {
  const std::string longText(300, 'x');
  const ReadCase cases[] = {
      {"a whole record", "1:hola:80:10:20:30:40:80:5\n", 80, {10, 20, 30, 40, 80}, 5},
      {"CR LF", "1:hola:80:10:20:30:40:80:5\r\n", 80, {10, 20, 30, 40, 80}, 5},
      {"no attempts field", "1:hola:80:10:20:30:40:80\n", 80, {10, 20, 30, 40, 80}, -1},
      {"only the high score", "1:hola:80\n", 80, {-1, -1, -1, -1, -1}, -1},
      {"two history places", "1:hola:80:10:20\n", 80, {10, 20, -1, -1, -1}, -1},
      {"no fields after the word", "1:hola\n", -1, {-1, -1, -1, -1, -1}, -1},
      {"no colon at all", "hola\n", -1, {-1, -1, -1, -1, -1}, -1},
      {"an empty field shifts the rest", "1:hola::80:10:20:30:40:80:5\n", 80, {10, 20, 30, 40, 80}, 5},
      {"numbers that are not numbers",
       "1:hola:abc:1x:-5: 7:99999999999:+3:zz\n",
       0,
       {1, -5, 7, 2147483647, 3},
       0},
      {"summary lines are not words", "Word Count: 9\nPercent completed: 3\n", -1, {-1, -1, -1, -1, -1}, -1},
      {"an unknown word", "1:nada:80:1:2:3:4:5:6\n", -1, {-1, -1, -1, -1, -1}, -1},
      {"a comment", "#1:hola:80:1:2:3:4:5:6\n", -1, {-1, -1, -1, -1, -1}, -1},
      {"a long line is cut into lines", "1:hola:80:" + longText + "\n", 80, {0, -1, -1, -1, -1}, -1},
      {"binary garbage", bytes("\0\xff:hola:\x01\x02\n\x80\x81"), -1, {-1, -1, -1, -1, -1}, -1},
      {"a zero byte ends the line", bytes("1:hola:80\0:1:2:3:4:5:6\n"), 80, {-1, -1, -1, -1, -1}, -1},
  };
  for (const ReadCase& c : cases) {
    // The table is emptied before the words are destroyed, so it never holds pointers to freed
    // words.
    state().wordTable.Reset();
    words_.clear();
    KivWord* hola = addWord("hola");
    // Fields start at -1 because a new word's 0 could not be told from a stored 0.
    hola->setHighScore(-1);
    for (int i = 0; i < 5; ++i) hola->setPreviousScore(i, -1);
    hola->setAttempts(-1);
    learner::readWordStatistics(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size(),
                                state().wordTable);
    EXPECT_EQ(hola->getScore(1), c.high) << c.what;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(hola->getPreviousScore(i), c.history[i]) << c.what << " place " << i;
    EXPECT_EQ(hola->getAttempts(), c.attempts) << c.what;
  }
}

}  // namespace
}  // namespace kiv::test
