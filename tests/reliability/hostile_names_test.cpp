// Names that come from the host or from files end up in paths. Whatever they hold, the
// library writes and deletes only below ".\Vorlant\data\" and the "badData.log" of the
// working directory.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "helpers/learner_world.h"
#include "kivApi/frame.h"
#include "kivApi/grammar.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/voice.h"
#include "loader/dialog_content.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using namespace kiv::reliability;

// Names that try to leave their directory, or that a path cannot hold.
std::vector<std::string> hostileNames() {
  // The entries cover climbs with either separator, plain subdirectories, rooted and
  // drive-prefixed names, control characters and sheer length. "sentinel" is the name that SetUp
  // plants at each level, so a climb that succeeds hits something the snapshot records. 300
  // characters exceed the usual 255-byte limit for a file name, while 70 fit it.
  std::vector<std::string> names = {
      "..",
      ".",
      "",
      "../sentinel",
      "..\\sentinel",
      "../../../sentinel",
      "../../../../sentinel",
      "..\\..\\..\\..\\sentinel",
      "../../../../../../../../sentinel",
      "a/../../../../../sentinel",
      "sub/dir",
      "sub\\dir",
      "/sentinel",
      "\\sentinel",
      "c:sentinel",
      "C:\\sentinel",
      "..:sentinel",
      "sentinel\n",
      "a\nb",
      "a\tb",
      "a\rb",
      "\x01",
      "\x1b[31mred",
      "del\x7f",
      std::string(300, 'a'),
      std::string(70, 'b'),
  };
  // Sixty steps are far more than the sandbox is deep. Surplus ".." steps at the root directory
  // stay there, so the name resolves whatever the depth of the working directory.
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "../";
  names.push_back(deep + "sentinel");
  std::string deepBack;
  for (int i = 0; i < 60; ++i) deepBack += "..\\";
  names.push_back(deepBack + "sentinel");
  return names;
}

// Makes a name readable in failure messages: "a\nb" is shown as a\x0ab. The loop variable is
// unsigned so that bytes from 0x80 up compare as large values and print as two hex digits; as
// negative chars they would print as eight.
std::string printable(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit applies after escaping: the name of 300 letters is shown as 80 of them and "...",
  // while a result of exactly 80 stays whole.
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

// Everything in the tree but what the library may write: each path with its kind and
// contents.
std::map<std::string, std::string> snapshot(const fs::path& root, const fs::path& gameDirectory) {
  std::map<std::string, std::string> tree;
  const fs::path allowedData = gameDirectory / "Vorlant" / "data";
  const fs::path allowedLog = gameDirectory / "badData.log";
  // With the error_code forms, a directory that cannot be opened or advanced ends the walk instead
  // of throwing out of the test.
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    const fs::path& path = it->path();
    if (path == allowedLog) continue;
    if (path == allowedData) {
      // Without this the walk would still descend into the data directory after the continue, and
      // the library's permitted writes would be reported as strays.
      it.disable_recursion_pending();
      continue;
    }
    // The link test comes first because is_directory follows links and would hide one that points
    // to a directory. A sentinel file is described as "file:keep", so a change of contents shows
    // as well as a change of kind.
    std::string description = it->is_symlink() ? "link" : it->is_directory() ? "directory" : "file:";
    if (it->is_regular_file()) description += readFile(path.string());
    tree[path.string()] = description;
  }
  return tree;
}

// The game runs deep inside the test's directory, with sentinel directories (each holding a
// file) at every level above its data directory and beside it, so that every climb out of
// the data directory meets one.
class HostileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(workDirectory()) / "sandbox";
    game_ = root_ / "a" / "b" / "c" / "d" / "e" / "game";
    fs::create_directories(game_ / "Vorlant" / "data" / "profiles" / kProfile);
    fs::create_directories(game_ / "Vorlant" / "data" / "dialogs");
    // Climbs from the data directory up to and including the sandbox, nine levels in all, and
    // stops at the sandbox's parent. The .bnf and .stat files catch a name that gets a grammar or
    // statistics extension appended.
    for (fs::path level = game_ / "Vorlant" / "data"; level != root_.parent_path();
         level = level.parent_path()) {
      fs::create_directories(level / "sentinel");
      writeFile((level / "sentinel" / "keep.txt").string(), "keep");
      writeFile((level / "sentinel.bnf").string(), "keep");
      writeFile((level / "sentinel.stat").string(), "keep");
    }
    writeFile((game_ / "Vorlant" / "data" / "profiles" / kProfile / "profile.dat").string(),
              std::string("Name: ") + kProfile + "\n");
    // The library's paths are relative, so the directory must change before its first call. The
    // baseline is taken between the two, after all planting and before the library can write
    // anything.
    ASSERT_EQ(::chdir(game_.c_str()), 0);
    before_ = snapshot(root_, game_);
    KivLoadProfiles();
    KivSetCurrentProfile(kProfile);
    ASSERT_NE(KivGetCurrentProfile(), nullptr);
  }

  void TearDown() override {
    // Does nothing harmful if a test has already removed the list, since the keys are checked for
    // null. It is needed when a test leaves the list installed, because the state's table points
    // to words that world_ owns.
    world_.uninstallWordList();
    state().currentCharacter = nullptr;
    KivProfileTable& table = state().profileTable;
    for (KivProfilePItem* item = table.First(); item != nullptr; item = table.Next(item)) delete item->record;
    table.Reset();
    KivDestroyVoiceRecognitionEngine();
  }

  // The first loop finds changed and missing paths, the second new ones. The baseline is not
  // refreshed, so a stray file left by one name is reported again for the names after it; the
  // first report identifies the cause.
  void expectNothingOutsideTheDataDirectory(const std::string& what) {
    const std::map<std::string, std::string> after = snapshot(root_, game_);
    for (const auto& [path, description] : before_) {
      auto found = after.find(path);
      EXPECT_TRUE(found != after.end() && found->second == description)
          << what << " changed or removed " << path;
    }
    for (const auto& [path, description] : after)
      EXPECT_TRUE(before_.count(path) == 1) << what << " created " << path;
  }

  fs::path root_;
  fs::path game_;
  std::map<std::string, std::string> before_;
  LearnerWorld world_;
};

TEST_F(HostileNamesTest, ProfileFunctionsRefuseNamesThatLeaveTheProfilesDirectory) {
  for (const std::string& name : hostileNames()) {
    const std::string shown = printable(name);
    EXPECT_FALSE(KivSaveProfiles(name.c_str(), "male", "Juan", "John", "juan")) << shown;
    EXPECT_FALSE(KivDeleteProfile(name.c_str())) << shown;
    KivSetCurrentProfile(name.c_str());
    // Installed and removed on each turn because installWordList() overwrites the state's key
    // array without freeing the previous one. The save and the load are judged only by what they
    // do to the tree.
    world_.installWordList();
    KivSaveWordStatistics();
    KivLoadWordStatistics();
    world_.uninstallWordList();
    expectNothingOutsideTheDataDirectory("profile name \"" + shown + "\"");
  }
}

TEST_F(HostileNamesTest, AProfileFileNamingAnotherPlaceIsNotLoaded) {
  for (const std::string& name : hostileNames()) {
    // A line break would end the Name line early: "a\nb" would put just "a" on it, and the lookup
    // below would ask for a name the file does not hold.
    if (name.find('\n') != std::string::npos || name.find('\r') != std::string::npos || name.empty())
      continue;
    writeFile("Vorlant/data/profiles/intruder/profile.dat", "Name: " + name + "\n");
    KivLoadProfiles();
    KivSetCurrentProfile(name.c_str());
    // The profile "anna" was current before, so null also shows that asking for an unloaded name
    // does not leave the earlier selection standing.
    EXPECT_EQ(KivGetCurrentProfile(), nullptr) << printable(name);
    world_.installWordList();
    KivSaveWordStatistics();
    world_.uninstallWordList();
    expectNothingOutsideTheDataDirectory("profile file naming \"" + printable(name) + "\"");
  }
}

TEST_F(HostileNamesTest, MissionNamesThatLeaveTheStatisticsDirectoryWriteNoStatistics) {
  for (const std::string& mission : hostileNames()) {
    if (mission.empty()) continue;  // no mission: the statistics directory itself
    KivSetCurrentMission(mission.c_str());
    world_.installWordList();
    // Gives the words scores to save: in version 1 the first word has 1 attempt and a high score
    // of 1100.
    world_.setVersion(1);
    KivSaveWordStatistics();
    KivLoadWordStatistics();
    world_.uninstallWordList();
    expectNothingOutsideTheDataDirectory("mission \"" + printable(mission) + "\"");
  }
  // An ordinary mission still gets its statistics.
  KivSetCurrentMission("mision1");
  // This is the control: it shows that the same calls do write a file when the mission name is
  // acceptable. The list stays installed, and TearDown removes it.
  world_.installWordList();
  KivSaveWordStatistics();
  EXPECT_TRUE(exists(std::string("Vorlant/data/profiles/") + kProfile + "/statistics/mision1/word.stat"));
}

TEST_F(HostileNamesTest, GrammarFunctionsRefuseCharacterNamesThatLeaveTheDialogsDirectory) {
  for (const std::string& name : hostileNames()) {
    world_.maria().setName(name.c_str());
    testing::internal::CaptureStdout();
    // The name reaches the library by two routes, through the character here and as a direct
    // argument in the next call. Neither result is checked; the tree comparison decides.
    KivCreateBNFFile(&world_.maria(), true);
    KivCreateLanguageMap(const_cast<char*>(name.c_str()));
    testing::internal::GetCapturedStdout();
    expectNothingOutsideTheDataDirectory("character name \"" + printable(name) + "\"");
  }
}

// Loaded characters go again after each load, so that the slots never run out.
void releaseCharacters() {
  KivState& s = state();
  // Frees the characters that the loads returned, so callers must finish checking those pointers
  // first.
  for (int i = 0; i < s.characterCount; ++i) loader::destroyDialogContent(s.characters[i], {});
  KivUninitialize();
}

TEST_F(HostileNamesTest, DialogLoadsWriteGrammarAndStatisticsOnlyInTheDataDirectory) {
  // The copy is made after the baseline was taken, but it lies in the data directory, which the
  // snapshot skips, so it is not reported.
  fs::copy_file(sourcePath("examples/game/Vorlant/data/dialogs/pablo.txt"),
                game_ / "Vorlant" / "data" / "dialogs" / "pablo.txt");
  const char* dialog = "Vorlant\\data\\dialogs\\pablo.txt";
  KivSetCurrentMission("mercado");
  for (const std::string& name : hostileNames()) {
    testing::internal::CaptureStdout();
    KivCharacter* loaded = KivLoadDialog(name.c_str(), dialog);
    testing::internal::GetCapturedStdout();
    // A name that is only long is cut to 63 characters and loads; every other one is refused.
    const bool onlyLong = name.find_first_not_of("ab") == std::string::npos && !name.empty();
    // Only the names of 300 a's and 70 b's count as long. "a\nb" fails the test at its line break,
    // and the empty name is excluded explicitly because the search finds nothing in it either.
    if (!onlyLong) {
      EXPECT_EQ(loaded, nullptr) << printable(name);
    }
    releaseCharacters();
    expectNothingOutsideTheDataDirectory("dialog name \"" + printable(name) + "\"");
  }
  // Now the dialog name is good and only the mission is hostile, so the load itself must succeed.
  for (const std::string& mission : hostileNames()) {
    if (mission.empty()) continue;
    KivSetCurrentMission(mission.c_str());
    testing::internal::CaptureStdout();
    KivCharacter* pablo = KivLoadDialog("pablo", dialog);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(pablo, nullptr) << "the dialog loads, without statistics: " << printable(mission);
    releaseCharacters();
    expectNothingOutsideTheDataDirectory("mission \"" + printable(mission) + "\" of a dialog load");
  }
}

}  // namespace
}  // namespace kiv::test
