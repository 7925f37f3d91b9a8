// Faults while the game runs: the learner's directories read-only or gone, a full disk, the
// capture device failing in the middle of an utterance, the engine refusing a step of its
// set-up, a grammar file missing. Each time the game goes on, no learner file is damaged,
// and once the fault is gone the next try succeeds.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "helpers/game_fixture.h"
#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "kivApi/vocabulary.h"
#include "platform/fault_injection.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using namespace kiv::reliability;
using testing::HasSubstr;

const std::string kPabloStat = kMissionStatistics + "pablo.stat";

// Names in a directory that an interrupted or failed rewrite could leave behind.
int temporariesIn(const std::string& directory) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored))
    if (entry.path().filename().string().rfind(".kiv-", 0) == 0) ++count;
  return count;
}

// Makes the directory unwritable for this process. chmod does not stop root, so there the
// file layer is told to fail every write instead; the effect on the library is the same.
class UnwritableDirectory {
 public:
  explicit UnwritableDirectory(const std::string& directory) : directory_(directory) {
    if (::geteuid() == 0) {
      platform::faults::setWriteBudget(0);
    } else {
      ::chmod(directory_.c_str(), 0555);
    }
  }
  ~UnwritableDirectory() { lift(); }
  UnwritableDirectory(const UnwritableDirectory&) = delete;
  UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;
  void lift() {
    platform::faults::reset();
    ::chmod(directory_.c_str(), 0755);
  }

 private:
  std::string directory_;
};

class FaultsTest : public GameTest {};

TEST_F(FaultsTest, AnUnwritableStatisticsDirectoryKeepsTheOldFileAndTheGameGoesOn) {
  select(0);
  ASSERT_TRUE(answer());
  const std::string before = readFile(kPabloStat);
  {
    UnwritableDirectory fault(kMissionStatistics);
    EXPECT_TRUE(answer());  // the conversation moves on all the same
    EXPECT_EQ(readFile(kPabloStat), before);
    EXPECT_EQ(temporariesIn(kMissionStatistics), 0);
  }
  // Once the directory can be written, the next rewrite holds every score, the ones made
  // meanwhile included.
  ASSERT_TRUE(answer());
  EXPECT_NE(readFile(kPabloStat), before);
  KivPhrase* first = characters_[0]->getPlayerPhrase("pablo-u1");
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->getAttempts(), 0);
}

TEST_F(FaultsTest, AFullDiskDuringAStatisticsRewriteLeavesTheOldFileWhole) {
  select(0);
  ASSERT_TRUE(answer());
  const std::string before = readFile(kPabloStat);
  for (long budget : {0L, 1L, 40L, static_cast<long>(before.size()) - 1}) {
    platform::faults::setWriteBudget(budget);
    KivSavePhraseStatistics();
    KivCheckVRResult();
    EXPECT_EQ(readFile(kPabloStat), before) << budget;
    EXPECT_EQ(temporariesIn(kMissionStatistics), 0) << budget;
  }
  platform::faults::reset();
  ASSERT_TRUE(answer());
  EXPECT_NE(readFile(kPabloStat), before);
}

TEST_F(FaultsTest, StatisticsRemovedWhileTheGameRunsAreWrittenAgain) {
  select(0);
  ASSERT_TRUE(answer());
  // The learner's whole profile goes, as KivDeleteProfile takes it; the profile stays loaded.
  ASSERT_TRUE(KivDeleteProfile("lucia"));
  ASSERT_FALSE(exists(kPabloStat));
  EXPECT_TRUE(answer());
  EXPECT_TRUE(exists(kPabloStat)) << "the next rewrite makes the directories again";
  KivCreateWordList();
  KivSaveWordStatistics();
  EXPECT_TRUE(exists(kMissionStatistics + "word.stat"));
}

TEST_F(FaultsTest, ProfileDirectoriesThatCannotBeWrittenSaveNothingAndCanBeSavedLater) {
  // The directories above the profile's and the profile's own.
  platform::faults::failDirectoryCreations(4);
  EXPECT_FALSE(KivSaveProfiles("marta", "female", "Marta", "Martha", "MAHR-tah"));
  EXPECT_FALSE(exists("Vorlant/data/profiles/marta"));
  {
    UnwritableDirectory fault("Vorlant/data/profiles");
    EXPECT_FALSE(KivSaveProfiles("marta", "female", "Marta", "Martha", "MAHR-tah"));
  }
  EXPECT_FALSE(exists("Vorlant/data/profiles/marta"));
  EXPECT_EQ(readFile("Vorlant/data/profiles/lucia/profile.dat"),
            readFile(sourcePath("examples/game/Vorlant/data/profiles/lucia/profile.dat")));
  EXPECT_TRUE(KivSaveProfiles("marta", "female", "Marta", "Martha", "MAHR-tah"));
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 3);
  // The game went on meanwhile.
  select(0);
  EXPECT_TRUE(answer());
}

// The capture device fails after half an utterance, with each status a failing read can
// report: the recognition loop ends with its line, the game goes on without recognition,
// and launching the loop again brings answers back.
TEST_F(FaultsTest, ACaptureDeviceFailingMidUtteranceEndsTheLoopUntilItIsLaunchedAgain) {
  const std::vector<LhsAudioInStatus> failures = {LHS_AUDIOIN_E_GENERIC,       LHS_AUDIOIN_E_INVALID_HANDLE,
                                                  LHS_AUDIOIN_E_NULL_ARGUMENT, LHS_AUDIOIN_E_OUT_OF_ORDER,
                                                  LHS_AUDIOIN_E_NO_DEVICE,     LHS_AUDIOIN_E_DEVICE,
                                                  LHS_AUDIOIN_E_SOURCE,        LHS_AUDIOIN_E_FILE,
                                                  LHS_AUDIOIN_E_BUSY,          LHS_AUDIOIN_E_RATE};
  const std::vector<int> statuses = {LHS_AUDIO_TIMEOUT, LHS_AUDIO_FIFO_OVERRUN, LHS_AUDIO_HARDWARE_OVERRUN};
  select(0);
  std::vector<std::int16_t> utterance(8000, 1000);
  auto failMidUtterance = [&](const std::string& what, const std::string& line, auto queueFault) {
    testing::internal::CaptureStdout();
    kivAudioInScriptQueueSamples(utterance.data(), static_cast<std::uint32_t>(utterance.size()));
    queueFault();
    waitForTheLoopToEnd();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr(line)) << what;
    EXPECT_FALSE(loopRuns()) << what;
    EXPECT_FALSE(KivCheckVRResult()) << what;
    EXPECT_NE(KivGetCharacterPhrase(), nullptr) << what;  // the game goes on
    KivLaunchVoiceRecognitionThread();
    waitForTheLoop();
    if (KivGetPlayerPhraseCount() == 0) select(KivGetCharacterPhrase() == nullptr ? 1 : 0);
    EXPECT_TRUE(answer()) << what << ": answers are judged again";
  };
  for (LhsAudioInStatus failure : failures)
    failMidUtterance("failed read " + std::to_string(failure), "Error(lhs_audioinGetSamples)",
                     [failure] { kivAudioInScriptQueueFailure(failure); });
  for (int status : statuses)
    failMidUtterance("audio status " + std::to_string(status),
                     "Error(asrDoRecognize): ", [status] { kivAudioInScriptQueueAudioStatus(status); });
}

// The engine refuses each call of the session's set-up in turn: every time the set-up fails
// with an engine error line, takes down what it built, and the next set-up succeeds.
class EngineSetUpTest : public GameTest {
 protected:
  EngineSetUpTest() { bringUp = false; }
};

// Sets the session up again (the earlier one, if any, is taken down first). What it wrote
// goes to out. True when the engine instance is up (a later step may still have failed).
bool setUp(std::string* out) {
  testing::internal::CaptureStdout();
  KivInitializeVoiceRecognition();
  *out = testing::internal::GetCapturedStdout();
  return KivIsVoiceRecognitionInitialized();
}

// The label calls of a set-up report nothing: their statuses are not looked at.
bool isLabelCall(const std::string& call) {
  return call == "lhs_asrCtxGetLabels" || call == "lhs_asrCtxActivateLabels" ||
         call == "lhs_asrCtxFreeLabels";
}

TEST_F(EngineSetUpTest, EachRefusedSetUpCallFailsTheSessionAndTheNextSetUpWorks) {
  // The calls of one set-up over a running session, in order, as the engine saw them.
  std::string out;
  ASSERT_TRUE(setUp(&out));
  kivEngineScriptReset();
  ASSERT_TRUE(setUp(&out));
  std::vector<std::string> calls;
  for (std::uint32_t i = 0; i < kivEngineScriptCallLogSize(); ++i)
    calls.push_back(kivEngineScriptCallLogEntry(i));
  ASSERT_GT(calls.size(), 5u);

  int reported = 0;
  for (std::size_t n = 0; n < calls.size(); ++n) {
    // The nth call of the set-up is the how-manyth call of its function.
    std::uint32_t occurrence = 0;
    for (std::size_t i = 0; i <= n; ++i)
      if (calls[i] == calls[n]) ++occurrence;
    const std::string what = "call " + std::to_string(n) + " " + calls[n] + " #" + std::to_string(occurrence);
    kivEngineScriptReset();
    ASSERT_EQ(kivEngineScriptFailCall(calls[n].c_str(), occurrence, LHS_E_SCRIPTED), 0) << what;
    setUp(&out);
    // Every refused call is written, whether the set-up can do without it or not.
    if (!isLabelCall(calls[n])) {
      EXPECT_THAT(out, HasSubstr("Error(")) << what;
      ++reported;
    }
    // The game goes on without voice, and the next set-up brings it back.
    KivSetCharacter(characters_[0]);
    EXPECT_NE(KivGetCharacterPhrase(), nullptr) << what;
    KivSetCharacter(nullptr);
    kivEngineScriptReset();
    ASSERT_TRUE(setUp(&out)) << what << ": the set-up after it";
    select(0);
    EXPECT_TRUE(answer()) << what;
    KivSetCharacter(nullptr);
  }
  std::printf("set-up calls refused in turn: %zu, each written: %d, label calls passed over: %zu\n",
              calls.size(), reported, calls.size() - static_cast<std::size_t>(reported));
}

TEST_F(EngineSetUpTest, AGrammarFileDeletedBeforeTheSessionFailsItUntilTheGrammarIsWritten) {
  ASSERT_TRUE(fs::remove("Vorlant/data/dialogs/pablo.bnf"));
  std::string out;
  setUp(&out);
  EXPECT_THAT(out, HasSubstr("Error(asrCreateGrammarAndContext): Could not read grammar file.\n"));
  // The game goes on without voice: a character can still be selected and read.
  KivSetCharacter(characters_[0]);
  EXPECT_NE(KivGetCharacterPhrase(), nullptr);
  EXPECT_FALSE(KivCheckVRResult());
  KivSetCharacter(nullptr);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(KivCreateBNFFile(characters_[0], true));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(setUp(&out));
  select(0);
  EXPECT_TRUE(answer());
}

}  // namespace
}  // namespace kiv::test
