// Files that are not regular files where the library expects one: a FIFO would block an
// open or a read until a writer came, and a link to /dev/zero would be read until memory
// ran out. Every exported call returns, refuses what it cannot read, and keeps what the
// learner has.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/kiv_state.h"
#include "helpers/sample_game.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"
#include "loader/dialog_content.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using kiv::reliability::kAcousticDataFile;

// Tests append "pablo.stat" or "word.stat" directly, so the trailing slash is needed. The
// directory belongs to profile lucia and mission mercado, so it is the one in use only after
// useLucia().
const std::string kMission = "Vorlant/data/profiles/lucia/statistics/mercado/";

enum class Shape { Fifo, DevZero };

const char* nameOf(Shape shape) { return shape == Shape::Fifo ? "a FIFO" : "a link to /dev/zero"; }

// Puts the shape at path in place of whatever was there.
void place(Shape shape, const std::string& path) {
  // The sample game may already have a file here, and mkfifo and symlink both fail on an existing
  // path. For a link, remove takes away the link itself, not its target.
  fs::remove(path);
  fs::create_directories(fs::path(path).parent_path());
  if (shape == Shape::Fifo) {
    // A failed ASSERT here only returns from place(); the failure is recorded, but the calling
    // test goes on.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
  } else {
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path;
  }
}

// Runs each test once per shape. SetUp installs an intact sample game; the test then swaps one
// file for the shape, and must do so before the call that would read that file.
class HostileFilesTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    kiv::reliability::installSampleGame();
    KivInitialize();
  }

  void TearDown() override {
    KivDestroyVoiceRecognitionEngine();
    KivState& s = state();
    // The loop reads the character slots and their count from the state, so it runs before
    // KivUninitialize. Likewise the profile records are deleted while the table can still be
    // walked, and Reset comes last.
    for (int i = 0; i < s.characterCount; ++i) kiv::loader::destroyDialogContent(s.characters[i], {});
    KivUninitialize();
    for (KivProfilePItem* item = s.profileTable.First(); item != nullptr; item = s.profileTable.Next(item))
      delete item->record;
    s.profileTable.Reset();
  }

  static void useLucia() {
    KivLoadProfiles();
    KivSetCurrentProfile("lucia");
    KivSetCurrentMission("mercado");
    ASSERT_NE(KivGetCurrentProfile(), nullptr);
  }

  // Returns null when the dialog is refused and leaves the verdict to the caller. The loader's
  // standard output is captured and dropped.
  static KivCharacter* loadPablo() {
    testing::internal::CaptureStdout();
    KivCharacter* pablo = KivLoadDialog("pablo", "Vorlant\\data\\dialogs\\pablo.txt");
    testing::internal::GetCapturedStdout();
    return pablo;
  }
};

TEST_P(HostileFilesTest, AProfileFileIsPassedOverAndTheOthersLoad) {
  place(GetParam(), "Vorlant/data/profiles/javier/profile.dat");
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 1) << nameOf(GetParam());
  KivSetCurrentProfile("lucia");
  EXPECT_NE(KivGetCurrentProfile(), nullptr);
}

TEST_P(HostileFilesTest, ADialogFileIsRefused) {
  useLucia();
  place(GetParam(), "Vorlant/data/dialogs/pablo.txt");
  EXPECT_EQ(loadPablo(), nullptr) << nameOf(GetParam());
  // A refused dialog must not leave a character slot counted as used.
  EXPECT_EQ(KivGetCharacterCount(), 0);
}

// The character loads with no stored scores; its statistics file is neither read nor
// replaced by a save.
TEST_P(HostileFilesTest, AStatisticsFileIsNeitherReadNorReplaced) {
  useLucia();
  place(GetParam(), kMission + "pablo.stat");
  KivCharacter* pablo = loadPablo();
  ASSERT_NE(pablo, nullptr) << nameOf(GetParam());
  // Set directly in the state, because the save needs a current character but this test brings up
  // no recognition. It is cleared again below, before TearDown destroys pablo.
  state().currentCharacter = pablo;
  testing::internal::CaptureStderr();
  KivSavePhraseStatistics();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
  state().currentCharacter = nullptr;
  // symlink_status looks at the link itself. Plain status would follow it to the /dev/zero device,
  // and is_symlink would then be false even with the link intact.
  const fs::file_status status = fs::symlink_status(kMission + "pablo.stat");
  EXPECT_TRUE(GetParam() == Shape::Fifo ? fs::is_fifo(status) : fs::is_symlink(status));
  EXPECT_FALSE(KivLoadStatisticsData((kMission + "pablo.stat").c_str()));
  EXPECT_NE(KivProcessCharacterStatsFile((kMission + "pablo.stat").c_str(), pablo, nullptr), nullptr);
}

TEST_P(HostileFilesTest, AWordStatisticsFileIsNeitherReadNorReplaced) {
  useLucia();
  ASSERT_NE(loadPablo(), nullptr);
  // Placed after the dialog load and before the word list is built: the list must still get its
  // words although the stored scores cannot be read.
  place(GetParam(), kMission + "word.stat");
  testing::internal::CaptureStdout();
  const int words = KivCreateWordList();
  testing::internal::GetCapturedStdout();
  EXPECT_GT(words, 0) << nameOf(GetParam());
  testing::internal::CaptureStderr();
  KivSaveWordStatistics();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
  const fs::file_status status = fs::symlink_status(kMission + "word.stat");
  EXPECT_TRUE(GetParam() == Shape::Fifo ? fs::is_fifo(status) : fs::is_symlink(status));
}

TEST_P(HostileFilesTest, TheEngineDescriptorIsRefused) {
  useLucia();
  ASSERT_NE(loadPablo(), nullptr);
  // SetUp wrote a regular descriptor at this path; the shape replaces it just before the engine is
  // brought up.
  place(GetParam(), kAcousticDataFile);
  testing::internal::CaptureStdout();
  KivInitializeVoiceRecognition();  // returns: the open never waits for a writer
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Could not read acoustic data"), std::string::npos) << nameOf(GetParam()) << said;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileFilesTest, ::testing::Values(Shape::Fifo, Shape::DevZero),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // suffixes, so the text from nameOf(), with its spaces and slashes,
                           // cannot serve.
                           return shape.param == Shape::Fifo ? std::string("Fifo") : std::string("DevZero");
                         });

}  // namespace
}  // namespace kiv::test
