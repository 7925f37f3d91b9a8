/*
 * Drives the phrase statistics from scores in memory to the file on disk and back, through the
 * summary line, the loaded copy and the arrays a host supplies. The fixture sets up a learner, a
 * mission and one character, whose scores the tests change before saving and reading the file
 * again. Saving works on the current character in the global state, and the loaded copy is shared
 * too, so the fixture clears both after each test. Scores are kept in hundredths and shown as
 * whole numbers with the rest cut off, so 5550 appears as 55. The last test feeds damaged bytes
 * straight to the reader.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "learner/phrase_statistics.h"
#include "learner/phrase_stats_file.h"
#include "learner/profile_tree.h"
#include "learner/statistics_line.h"
#include "learner_fixture.h"

namespace kiv::test {
namespace {

// The directory must match the profile and mission that SetUp makes current, "anna" and "m1",
// since the tests look for files here that the library is asked to write.
const std::string kStatDir = kProfiles + "anna/statistics/m1/";
const std::string kMariaStat = kStatDir + "maria.stat";

// maria: one player initiator, three player phrases (one of them "end"), and one phrase of
// her own that expects the first two answers.
class PhraseStatisticsTest : public LearnerTest {
 protected:
  // The order of the calls matters: the statistics path is built for the current profile and
  // mission, so these are set first. The phrases are added in the order in which their records
  // later appear in the file.
  void SetUp() override {
    useProfile("anna", "m1");
    std::string ignored;
    ASSERT_TRUE(learner::buildStatisticsPath(&ignored, learner::kStatisticsSubdirectory));
    maria_.setName("maria");
    ui1_ = addPhrase("ui1", "Que tal");
    u1_ = addPhrase("u1", "Hola");
    u2_ = addPhrase("u2", "Buenos dias");
    // The phrase "end" is a player phrase without a record of its own. It is missing from the
    // saved count of 3, yet it counts among the four player phrases that limit a host array of
    // unstated size.
    addPhrase("u3", "end");
    KivPhrase* question = addPhrase("c1", "Como estas");
    // The order of the responses gives the index used by KivGetPlayerPhraseStatistics: 0 is u1, 1
    // is u2, and there is no 2.
    question->setResponse("maria-u1");
    question->setResponse("maria-u2");
    maria_.setPhraseKey("maria-c1");
    maria_.setStatFile(kMariaStat.c_str());
  }

  // The global state must let go of maria_ before the fixture that owns her is destroyed. The
  // loaded copy is freed too, or the next test could find records it never loaded.
  void TearDown() override {
    state().currentCharacter = nullptr;
    KivFreeStatisticsData();
    LearnerTest::TearDown();
  }

  // Builds the label as "maria-" plus the code, the form the records and responses use to name a
  // phrase. The code and label are held in local strings because the setters are given writable
  // character pointers.
  KivPhrase* addPhrase(const char* code, const char* text) {
    phrases_.push_back(std::make_unique<KivPhrase>());
    KivPhrase* phrase = phrases_.back().get();
    std::string codeText = code;
    phrase->setSpeakerType(codeText.data());
    std::string label = std::string("maria-") + code;
    phrase->setLabel(label.data());
    phrase->set(text);
    maria_.addPhrase(phrase);
    return phrase;
  }

  // The target path is no argument here: it is the one given to maria_ through setStatFile, which
  // some tests change between two saves.
  void save() {
    state().currentCharacter = &maria_;
    KivSavePhraseStatistics();
  }

  KivCharacter maria_;
  // Each phrase is allocated on its own, so the raw pointers kept by maria_ and by the tests stay
  // valid when the vector grows and moves its elements.
  std::vector<std::unique_ptr<KivPhrase>> phrases_;
  KivPhrase* ui1_ = nullptr;
  KivPhrase* u1_ = nullptr;
  KivPhrase* u2_ = nullptr;
};

TEST_F(PhraseStatisticsTest, ANewFileHoldsTheNameAndSumsUpToZeros) {
  // Only the name line is written at first; the column header, the count and the records come with
  // the first save.
  learner::initCharacterStatsFile(kMariaStat.c_str(), &maria_);
  EXPECT_EQ(readFile(kMariaStat), "Name: maria\n\n");
  EXPECT_STREQ(KivProcessCharacterStatsFile(kMariaStat.c_str(), &maria_, nullptr),
               "maria              0     0       0       0%");

  // The character passed below is null, so the name can come only from the file. The summary takes
  // it up to the first blank: "Maria Luisa" is shown as "Maria".
  KivCharacter luisa;
  luisa.setName("Maria Luisa");
  const std::string path = kStatDir + "luisa.stat";
  learner::initCharacterStatsFile(path.c_str(), &luisa);
  EXPECT_STREQ(KivProcessCharacterStatsFile(path.c_str(), nullptr, nullptr),
               "Maria              0     0       0       0%");
}

TEST_F(PhraseStatisticsTest, AnExistingFileIsReadAndLeftAsItIs) {
  const std::string stored = "Name: maria\nDialog Count: 3\n1:maria-u1:Hola:4000:9000:6500:2\n";
  writeFile(kMariaStat, stored);
  learner::initCharacterStatsFile(kMariaStat.c_str(), &maria_);
  EXPECT_EQ(readFile(kMariaStat), stored);
  // Index 0 is the lowest score, 1 the highest and 2 the total. The file stores no total, so it is
  // worked out from the average and the attempts: 6500 * 2 = 13000.
  EXPECT_EQ(u1_->getScore(0), 4000);
  EXPECT_EQ(u1_->getScore(1), 9000);
  EXPECT_EQ(u1_->getScore(2), 13000);
  EXPECT_EQ(u1_->getAttempts(), 2);
}

TEST_F(PhraseStatisticsTest, SavingWritesEveryAnswerButEndWithTheTotals) {
  u1_->setScore(5000);
  u1_->setScore(6100);
  save();
  // An answer never tried keeps its starting low of 10000 and high of 0. One of three answers was
  // tried, so 1 * 100 / 3 gives 33 percent. The average covers tried answers alone: (5000 + 6100)
  // / 2 = 5550, not divided again by three.
  EXPECT_EQ(readFile(kMariaStat),
            "# count:label:dialog:low score:high score:average score:number of attempts\n\n"
            "Name: maria\nDialog Count: 3\n"
            "1:maria-ui1:Que tal:10000:0:0:0\n"
            "2:maria-u1:Hola:5000:6100:5550:2\n"
            "3:maria-u2:Buenos dias:10000:0:0:0\n"
            "\nPercent completed: 33\nAverage Score: 5550\n");
}

TEST_F(PhraseStatisticsTest, NothingAttemptedSavesZeroPercentAndZeroAverage) {
  // With no tried answer there is nothing to divide by, so the average has to come out as a plain
  // 0.
  save();
  const std::string file = readFile(kMariaStat);
  EXPECT_NE(file.find("\nPercent completed: 0\nAverage Score: 0\n"), std::string::npos) << file;
}

TEST_F(PhraseStatisticsTest, SavedScoresComeBackWithTheTotalAsAverageTimesAttempts) {
  u1_->setScore(50);
  u1_->setScore(61);
  u2_->setScore(9000);
  save();
  KivCharacter fresh;
  fresh.setName("maria");
  // These phrases get a label but no text, so the records have to find them by label.
  KivPhrase again[3];
  const char* labels[] = {"maria-ui1", "maria-u1", "maria-u2"};
  const char* codes[] = {"ui1", "u1", "u2"};
  for (int i = 0; i < 3; ++i) {
    std::string code = codes[i];
    std::string label = labels[i];
    again[i].setSpeakerType(code.data());
    again[i].setLabel(label.data());
    fresh.addPhrase(&again[i]);
  }
  // The average is taken over the answers, not weighted by attempts: (55 + 9000) / 2 = 4527, shown
  // as 45. Weighting by the three tries would give 30. Two of three answers tried make 66 percent,
  // and the low of 50 is cut to 0.
  EXPECT_STREQ(KivProcessCharacterStatsFile(kMariaStat.c_str(), &fresh, nullptr),
               "maria              0    90      45      66%");
  EXPECT_EQ(again[1].getScore(0), 50);
  EXPECT_EQ(again[1].getScore(1), 61);
  EXPECT_EQ(again[1].getScore(2), 110);  // average 55 times 2, not 111
  EXPECT_EQ(again[1].getAttempts(), 2);
  EXPECT_EQ(again[2].getScore(2), 9000);
  EXPECT_EQ(again[0].getScore(0), 10000);
  EXPECT_EQ(again[0].getAttempts(), 0);
}

// Every record written reads back as written, also for a reader of 255 characters a line:
// a game name with ":" filled into an answer, an answer too long for such a line (cut to
// fit), a line end in a text.
TEST_F(PhraseStatisticsTest, EveryRecordWrittenReadsBackAsWritten) {
  const std::string longAnswer(300, 'y');
  u1_->set("Me llamo Juan: el Grande");
  u2_->set(longAnswer.c_str());
  ui1_->set("Que\ntal");
  u1_->setScore(5000);
  u2_->setScore(7000);
  ui1_->setScore(9000);
  save();
  const std::string file = readFile(kMariaStat);
  std::size_t start = 0;
  for (std::size_t end = file.find('\n'); end != std::string::npos; end = file.find('\n', start = end + 1)) {
    // The added 1 counts the line end, which a reader with a limit of 255 characters has to fit in
    // as well.
    EXPECT_LE(end - start + 1, 255u) << file.substr(start, end - start);
  }

  // The scores in memory are put back to their untried values, so the checks below can pass only
  // with what the file gives back.
  for (KivPhrase* phrase : {u1_, u2_, ui1_}) {
    phrase->setLowScore(10000);
    phrase->setHighScore(0);
    phrase->setAttempts(0);
  }
  EXPECT_STREQ(KivProcessCharacterStatsFile(kMariaStat.c_str(), &maria_, nullptr),
               "maria             50    90      70     100%");
  EXPECT_EQ(u1_->getScore(1), 5000);
  EXPECT_EQ(u2_->getScore(1), 7000);
  EXPECT_EQ(ui1_->getScore(1), 9000);
  EXPECT_EQ(u2_->getAttempts(), 1);

  // The loaded copy shows how the texts were stored: the line end became a blank, the colon
  // survived, and the long answer is a shortened beginning of the original.
  ASSERT_TRUE(KivLoadStatisticsData(kMariaStat.c_str()));
  ASSERT_EQ(KivStatisticsDialogCount(), 3);
  EXPECT_STREQ(KivStatisticsDialog(0), "Que tal");
  EXPECT_STREQ(KivStatisticsDialog(1), "Me llamo Juan: el Grande");
  const std::string cut = KivStatisticsDialog(2);
  EXPECT_GT(cut.size(), 200u);
  EXPECT_EQ(cut, longAnswer.substr(0, cut.size()));
  // Only the text is cut. The four numbers after it must be whole, or the record would read back
  // with wrong scores.
  EXPECT_NE(file.find(":" + cut + ":7000:7000:7000:1\n"), std::string::npos);
  EXPECT_STREQ(KivStatistics(2), "  70    70      70       1");
}

// The statistics directory swapped for a link after the load: nothing goes through it.
TEST_F(PhraseStatisticsTest, NothingIsWrittenThroughALinkMadeAfterTheLoad) {
  writeFile("outside/keep.txt", "x");
  std::filesystem::remove_all(kStatDir);
  // The slash at the end of kStatDir is dropped because symlink() has to create the directory's
  // own name, which was removed just above.
  ASSERT_EQ(
      ::symlink((workDirectory() + "/outside").c_str(), kStatDir.substr(0, kStatDir.size() - 1).c_str()), 0);
  u1_->setScore(5000);
  save();
  EXPECT_EQ(filesIn("outside"), std::vector<std::string>{"keep.txt"});
}

// A statistics file that is there but could not be read gave the character no scores:
// saving leaves it as it is and says so.
TEST_F(PhraseStatisticsTest, AFileThatCannotBeReadIsNeverReplaced) {
  // Opening a FIFO for reading normally waits for a writer, and there is none here. A plain
  // blocking open would therefore hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(kMariaStat.c_str(), 0644), 0);
  learner::initCharacterStatsFile(kMariaStat.c_str(), &maria_);  // returns at once
  u1_->setScore(5000);
  testing::internal::CaptureStderr();
  save();
  const std::string report = testing::internal::GetCapturedStderr();
  // A rewrite that renamed a new file over this path would leave a regular file, so the file type
  // shows that nothing was replaced.
  EXPECT_TRUE(std::filesystem::is_fifo(kMariaStat));
  EXPECT_NE(report.find("Warning(KivSavePhraseStatistics): '" + kMariaStat), std::string::npos) << report;
  // The name column is blank although maria_ is passed: the name in the summary comes from the
  // file, not from the character.
  EXPECT_STREQ(KivProcessCharacterStatsFile(kMariaStat.c_str(), &maria_, nullptr),
               "                   0     0       0       0%");
  EXPECT_FALSE(KivLoadStatisticsData(kMariaStat.c_str()));
}

// The file name alone rules out word.stat, whose content is an ordinary name line, and the result
// is null. A null or missing path instead gives a summary of zeros, so callers have to tell the
// two results apart.
TEST_F(PhraseStatisticsTest, WordStatisticsAndMissingPathsAreNotPhraseStatistics) {
  writeFile(kStatDir + "word.stat", "Name: x\n");
  EXPECT_EQ(KivProcessCharacterStatsFile((kStatDir + "word.stat").c_str(), &maria_, nullptr), nullptr);
  EXPECT_STREQ(KivProcessCharacterStatsFile(nullptr, &maria_, nullptr),
               "                   0     0       0       0%");
  EXPECT_STREQ(KivProcessCharacterStatsFile("no/such.stat", &maria_, nullptr),
               "                   0     0       0       0%");
}

TEST_F(PhraseStatisticsTest, TheStatisticsOfAnExpectedAnswerNeedAnAttempt) {
  EXPECT_EQ(KivGetPlayerPhraseStatistics(0), nullptr);  // no current character
  state().currentCharacter = &maria_;
  u1_->setScore(5000);
  u1_->setScore(6199);
  // The average is (5000 + 6199) / 2 = 5599. Both it and the high of 6199 are cut, not rounded, to
  // 55 and 61.
  EXPECT_STREQ(KivGetPlayerPhraseStatistics(0), "50 / 61 / 55 / 2");
  EXPECT_EQ(KivGetPlayerPhraseStatistics(1), nullptr);  // never attempted
  EXPECT_EQ(KivGetPlayerPhraseStatistics(2), nullptr);
  EXPECT_EQ(KivGetPlayerPhraseStatistics(-1), nullptr);
  // A phrase key that matches none of her phrases leaves no expected answers to look up, even for
  // an index that worked before.
  maria_.setPhraseKey("maria-nothing");
  EXPECT_EQ(KivGetPlayerPhraseStatistics(0), nullptr);
}

// Indexes follow the order of the records in the file, so 0 is ui1, which was never tried. Any
// index outside the count gives null, as does every index before a load and after the copy is
// freed.
TEST_F(PhraseStatisticsTest, ALoadedCopyGivesEachRecordWithinItsCount) {
  u1_->setScore(5000);
  u1_->setScore(6100);
  save();
  EXPECT_EQ(KivStatisticsDialog(0), nullptr);  // nothing loaded yet
  ASSERT_TRUE(KivLoadStatisticsData(kMariaStat.c_str()));
  EXPECT_EQ(KivStatisticsDialogCount(), 3);
  EXPECT_STREQ(KivStatisticsDialog(0), "Que tal");
  EXPECT_STREQ(KivStatistics(0), "   0     0       0       0");  // a low score of 10000 is none
  EXPECT_STREQ(KivStatisticsDialog(1), "Hola");
  EXPECT_STREQ(KivStatistics(1), "  50    61      55       2");
  EXPECT_EQ(KivStatisticsDialog(3), nullptr);
  EXPECT_EQ(KivStatistics(3), nullptr);
  EXPECT_EQ(KivStatistics(-1), nullptr);
  KivFreeStatisticsData();
  EXPECT_EQ(KivStatisticsDialogCount(), 0);
  EXPECT_EQ(KivStatisticsDialog(0), nullptr);
  EXPECT_EQ(KivStatistics(1), nullptr);
}

TEST_F(PhraseStatisticsTest, TheLoadedCountDecidesHowManyRecordsAreHeld) {
  const std::string records = "1:a:one:100:200:150:2\n2:b:two:300:400:350:2\n3:c:three:500:600:550:2\n";
  // The count is smaller than the number of records here, so the third record is dropped even
  // though it is well formed.
  writeFile("fewer.stat", "Dialog Count: 2\n" + records);
  ASSERT_TRUE(KivLoadStatisticsData("fewer.stat"));
  EXPECT_EQ(KivStatisticsDialogCount(), 2);
  EXPECT_STREQ(KivStatisticsDialog(1), "two");
  EXPECT_EQ(KivStatisticsDialog(2), nullptr);

  // A claim beyond the records held is held to them: a host walks every slot it is told of.
  writeFile("more.stat", "Dialog Count: 2000000000\n" + records);
  ASSERT_TRUE(KivLoadStatisticsData("more.stat"));
  EXPECT_EQ(KivStatisticsDialogCount(), 3);
  EXPECT_STREQ(KivStatisticsDialog(2), "three");
  EXPECT_STREQ(KivStatistics(2), "   5     6       5       2");
  EXPECT_EQ(KivStatisticsDialog(3), nullptr);
  writeFile("claims.stat", "Dialog Count: 100\n");
  EXPECT_FALSE(KivLoadStatisticsData("claims.stat")) << "no record to hold";

  KivFreeStatisticsData();
  // A load needs a count line with a colon and a number above zero; records alone are not enough.
  // An empty or null path fails in the same way.
  writeFile("none.stat", records);
  EXPECT_FALSE(KivLoadStatisticsData("none.stat"));
  writeFile("zero.stat", "Dialog Count: 0\n" + records);
  EXPECT_FALSE(KivLoadStatisticsData("zero.stat"));
  writeFile("colonless.stat", "Dialog Count\n" + records);
  EXPECT_FALSE(KivLoadStatisticsData("colonless.stat"));
  EXPECT_FALSE(KivLoadStatisticsData(""));
  EXPECT_FALSE(KivLoadStatisticsData(nullptr));
}

TEST_F(PhraseStatisticsTest, AFileThatGivesNoCountLeavesNothingLoadedFromAnEarlierOne) {
  writeFile("first.stat", "Dialog Count: 2\n1:a:one:100:200:150:2\n2:b:two:300:400:350:2\n");
  writeFile("countless.stat", "1:a:other:100:200:150:2\n");
  for (const char* second : {"missing.stat", "countless.stat"}) {
    // The good file is loaded again in each round, so that every failing load has an earlier copy
    // to clear away.
    ASSERT_TRUE(KivLoadStatisticsData("first.stat"));
    EXPECT_FALSE(KivLoadStatisticsData(second)) << second;
    EXPECT_EQ(KivStatisticsDialogCount(), 0) << second;
    EXPECT_EQ(KivStatisticsDialog(0), nullptr) << second;
  }
}

TEST_F(PhraseStatisticsTest, AHostArrayIsFilledOnlyAsFarAsItReaches) {
  writeFile("three.stat",
            "Dialog Count: 2\n1:a:one:100:200:150:2\n2:b:two:300:400:350:2\n3:c:three:500:600:550:2\n");
  KivStatsData data[3] = {};
  KivProcessCharacterStatsFile("three.stat", nullptr, data);  // as many slots as the file counts
  EXPECT_STREQ(data[1].dialog, "two");
  EXPECT_STREQ(data[2].dialog, "");
  KivStatsData one[1] = {};
  // The last argument states the slots in the array. It overrides the file's count of 2, so a
  // single record is stored, with a total of 150 * 2 = 300.
  KivProcessCharacterStatsFile("three.stat", nullptr, one, 1);
  EXPECT_STREQ(one[0].dialog, "one");
  EXPECT_EQ(one[0].totalScore, 300);

  // Without a stated size, a file's claim is held to the records it holds and, with a
  // character, to the character's player phrases (maria has four). Slots past them stay as
  // the host left them.
  std::string claims = "Dialog Count: 100\n";
  // Twenty records stand behind a claim of 100, so the number of records alone would still allow
  // too many. Only the four player phrases of maria_ bring the limit down to 4.
  for (int i = 1; i <= 20; ++i) claims += std::to_string(i) + ":maria-u1:Hola:1:2:3:4\n";
  writeFile("claims.stat", claims);
  writeFile("claims3.stat", "Dialog Count: 100\n1:a:one:1:2:3:4\n2:b:two:1:2:3:4\n3:c:three:1:2:3:4\n");
  struct Case {
    const char* path;
    KivCharacter* character;
    int filled;
  };
  for (const Case& c : {Case{"claims.stat", &maria_, 4}, Case{"claims3.stat", nullptr, 3}}) {
    // One slot more than should be filled is allocated and marked, so a write past the limit shows
    // up as a changed mark.
    std::vector<KivStatsData> host(static_cast<std::size_t>(c.filled) + 1);
    std::snprintf(host.back().dialog, sizeof host.back().dialog, "untouched");
    KivProcessCharacterStatsFile(c.path, c.character, host.data());
    EXPECT_STREQ(host[static_cast<std::size_t>(c.filled) - 1].dialog, c.filled == 4 ? "Hola" : "three")
        << c.path;
    EXPECT_STREQ(host.back().dialog, "untouched") << c.path;
  }
}

TEST_F(PhraseStatisticsTest, AFailedRewriteLeavesTheOldFileWhole) {
  u1_->setScore(5000);
  save();
  const std::string before = readFile(kMariaStat);
  u1_->setScore(9000);
  // The second save gives a file of the same length, so half of that as a budget makes the write
  // fail partway through.
  platform::faults::setWriteBudget(static_cast<long>(before.size() / 2));
  save();
  platform::faults::reset();
  EXPECT_EQ(readFile(kMariaStat), before);
  // The listing would also show a temporary file left behind by the failed rewrite.
  EXPECT_EQ(filesIn(kStatDir), std::vector<std::string>{"maria.stat"});
  save();
  EXPECT_NE(readFile(kMariaStat), before);

  maria_.setStatFile((kStatDir + "gone/maria.stat").c_str());
  save();  // a directory that is not there: nothing written
  EXPECT_FALSE(exists(kStatDir + "gone"));
  maria_.setStatFile("");
  // With an empty path there is no file to look at; the call only has to return.
  save();
}

// One damaged input with the values expected after reading it. A field that still holds its
// starting number was not touched by the reader, which is how a partly read record is told from a
// whole one.
struct ReadCase {
  const char* what;
  std::string file;
  int low, high, total, attempts;  // of maria-u1, from 1, 2, 3, 4 before reading
  const char* summary;
  const char* slot0;  // the first data slot's text
};

TEST_F(PhraseStatisticsTest, DamagedFilesAreReadAsFarAsTheyGo) {
  const std::string longText(300, 'x');
  // Must outlive the table, which keeps only a pointer to its characters.
  const std::string slotText(255, 'x');  // what a record's text slot holds
  // Numbers are read as far as their digits go and held within int: "12x" gives 12, " -7" times
  // "+3" gives a total of -21, and 99999999999 times 99999 stops at 2147483647. The total changes
  // only when both average and attempts are present. With an empty field, "Hola::9000:6500:2"
  // gives low 9000, high 6500 and average 2, leaves no attempts, and so keeps the old total of 3.
  const ReadCase cases[] = {
      {"a whole record", "Name: maria\n1:maria-u1:Hola:4000:9000:6500:2\n", 4000, 9000, 13000, 2,
       "maria             40    90      65     100%", "Hola"},
      {"CR LF and blanks in the name line", "Name maria luisa\r\n1:maria-u1:Hola:4000:9000:6500:2\r\n", 4000,
       9000, 13000, 2, "maria             40    90      65     100%", "Hola"},
      {"no attempts field: scores set, record not counted", "1:maria-u1:Hola:4000:9000:6500\n", 4000, 9000, 3,
       4, "                  40    90       0       0%", "Hola"},
      {"no average field", "1:maria-u1:Hola:4000:9000\n", 4000, 9000, 3, 4,
       "                  40    90       0       0%", "Hola"},
      {"only a low score", "1:maria-u1:Hola:4000\n", 4000, 2, 3, 4,
       "                  40     0       0       0%", "Hola"},
      {"no text", "1:maria-u1\n", 1, 2, 3, 4, "                   0     0       0       0%", ""},
      {"an empty field shifts the rest", "1:maria-u1:Hola::9000:6500:2\n", 9000, 6500, 3, 4,
       "                  90    65       0       0%", "Hola"},
      {"a label that is no answer of hers", "1:maria-c1:Como:1:2:3:4\n1:pedro-u1:Hola:1:2:3:4\n", 1, 2, 3, 4,
       "                   0     0       0       0%", ""},
      {"text end is no record", "1:maria-u1:END:1:2:3:4\n", 1, 2, 3, 4,
       "                   0     0       0       0%", ""},
      {"numbers that are not numbers", "1:maria-u1:Hola:abc:12x: -7:+3\n", 0, 12, -21, 3,
       "                   0     0       0     100%", "Hola"},
      {"products beyond int", "1:maria-u1:Hola:1:2:99999999999:99999\n", 1, 2, 2147483647, 99999,
       "                   0     021474836     100%", "Hola"},
      {"blanks instead of colons", "1 maria-u1 Hola 4000 9000 6500 2\n", 1, 2, 3, 4,
       "                   0     0       0       0%", ""},
      {"summary lines", "Dialog Count: 5\nPercent completed: 9\nAverage Score: 9\n", 1, 2, 3, 4,
       "                   0     0       0       0%", ""},
      {"a line longer than 255 characters is read whole", "1:maria-u1:" + longText + ":4000:9000:6500:2\n",
       4000, 9000, 13000, 2, "                  40    90      65     100%", slotText.c_str()},
      {"a text with colons", "1:maria-u1:Hola: se\xF1or:a:b:4000:9000:6500:2\n", 4000, 9000, 13000, 2,
       "                  40    90      65     100%", "Hola: se\xF1or:a:b"},
      {"an empty text", "1:maria-u1::4000:9000:6500:2\n", 4000, 9000, 13000, 2,
       "                  40    90      65     100%", ""},
      {"a zero byte ends the line", bytes("1:maria-u1:Hola:40\0:9000:6500:2\n"), 40, 2, 3, 4,
       "                   0     0       0       0%", "Hola"},
      {"binary garbage", bytes("\xff\x00\x01:maria-u1:\x80\n\x7f:\x1a"), 1, 2, 3, 4,
       "                   0     0       0       0%", ""},
  };
  for (const ReadCase& c : cases) {
    // All cases share the same phrase, so it is set back each time; otherwise scores from the case
    // before could pass for values just read.
    u1_->setLowScore(1);
    u1_->setHighScore(2);
    u1_->setTotalScore(3);
    u1_->setAttempts(4);
    KivStatsData data[2] = {};
    // The reader gets bytes and a length, not a C string, so cases with zero bytes reach it whole.
    // It is told of one slot while the array has two, and the second must stay empty.
    const learner::StatsSummary summary = learner::readPhraseStatistics(
        reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size(), &maria_, data, 1);
    char line[learner::kStatisticsLineSize];
    learner::formatSummary(summary, line, sizeof line);
    EXPECT_EQ(u1_->getScore(0), c.low) << c.what;
    EXPECT_EQ(u1_->getScore(1), c.high) << c.what;
    EXPECT_EQ(u1_->getScore(2), c.total) << c.what;
    EXPECT_EQ(u1_->getAttempts(), c.attempts) << c.what;
    EXPECT_STREQ(line, c.summary) << c.what;
    EXPECT_STREQ(data[0].dialog, c.slot0) << c.what;
    EXPECT_STREQ(data[1].dialog, "") << c.what << ": past the slots";
  }
}

}  // namespace
}  // namespace kiv::test
