/*
 * Runs the profile functions against real files through the LearnerTest fixture. Disk and memory
 * are separate stages: KivSaveProfiles writes a directory, KivLoadProfiles turns directories into
 * loaded records, and KivSetCurrentProfile stores a name that KivGetCurrentProfile looks up among
 * them, so a test has to save or write, then load, before a lookup can succeed. Statistics paths
 * build on the current profile and mission. Symbolic links, injected disk faults and clashing
 * names check that a refused or failed call leaves other files and learners alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "learner/profile_tree.h"
#include "learner_fixture.h"

namespace kiv::test {
namespace {

using ProfilesTest = LearnerTest;

// The list of refused names starts with a null pointer, which needs a text for the failure
// message.
const char* orNull(const char* text) { return text != nullptr ? text : "(null)"; }

TEST_F(ProfilesTest, ASavedProfileIsWrittenInSixLinesAndLoadsBack) {
  ASSERT_TRUE(KivSaveProfiles("anna", "male", "Juana", "Joan", "HWAH-nah"));
  EXPECT_EQ(readFile(kProfiles + "anna/profile.dat"),
            "# Profile.dat\nName: anna\nGame Name: Juana\nGame Name Translation: Joan\n"
            "Game Name Phonetic: HWAH-nah\nSex: male\n");
  EXPECT_EQ(KivGetProfileCount(), 0);  // saving loads nothing
  // Loading finds the profile by walking the directories on disk; the save handed nothing over in
  // memory.
  KivLoadProfiles();
  ASSERT_EQ(KivGetProfileCount(), 1);
  KivSetCurrentProfile("anna");
  const KivProfile* profile = KivGetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_STREQ(profile->getName(), "anna");
  EXPECT_STREQ(profile->getGameName(), "Juana");
  EXPECT_STREQ(profile->getTranslatedName(), "Joan");
  EXPECT_STREQ(profile->getPhoneticName(), "HWAH-nah");
  EXPECT_EQ(profile->getSex(), KivProfile::Male);
}

// The second save differs in every value but the name, so a partial overwrite of any line would
// show in the comparison of the whole file.
TEST_F(ProfilesTest, AnExistingProfileIsNeverOverwritten) {
  ASSERT_TRUE(KivSaveProfiles("anna", "female", "Juana", "Joan", "x"));
  const std::string before = readFile(kProfiles + "anna/profile.dat");
  EXPECT_FALSE(KivSaveProfiles("anna", "male", "Pedro", "Peter", "y"));
  EXPECT_EQ(readFile(kProfiles + "anna/profile.dat"), before);
}

TEST_F(ProfilesTest, NamesThatAreNotOnePathComponentAreRefused) {
  // Names may have at most 63 characters: this one is one too long, and the last check of the test
  // saves one of exactly 63.
  const std::string tooLong(64, 'n');
  // Either slash, a colon, a control character or two dots in a row is enough for refusal, so
  // "a..b" fails although it would be a single component. A colon would also split the name in two
  // in the list that listSubdirectories builds, where it ends each entry.
  const char* names[] = {nullptr, "",     ".",         "..",        "../anna", "a/b",          "a\\b",
                         "a:b",   "a..b", "tab\there", "line\nend", "\x7f",    tooLong.c_str()};
  for (const char* name : names) {
    EXPECT_FALSE(KivSaveProfiles(name, "male", "g", "t", "p")) << orNull(name);
    EXPECT_FALSE(KivDeleteProfile(name)) << orNull(name);
  }
  EXPECT_FALSE(exists("Vorlant")) << "nothing is created for a refused name";
  EXPECT_TRUE(KivSaveProfiles(std::string(63, 'n').c_str(), "male", "g", "t", "p"));
}

// Callers use one byte per character, while the directory name on disk is UTF-8: \xe9 becomes the
// two bytes \xc3\xa9. Loading has to give back the single byte, or the lookup by the same name
// would find nothing.
TEST_F(ProfilesTest, EightBitNamesMakeTheRoundTripThroughTheFileSystem) {
  ASSERT_TRUE(KivSaveProfiles("Jos\xe9", "male", "Se\xf1or", "Sir", "x"));
  EXPECT_TRUE(exists(kProfiles + "Jos\xc3\xa9/profile.dat"));  // UTF-8 on disk
  KivLoadProfiles();
  KivSetCurrentProfile("Jos\xe9");
  ASSERT_NE(KivGetCurrentProfile(), nullptr);
  EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), "Se\xf1or");
}

// Of the six entries only a counts. b repeats its name, c has no Name line, d has no profile.dat,
// e names a path that is no valid profile name, and f.dat is a file where a directory is needed.
TEST_F(ProfilesTest, TheFirstDirectoryOfANameWinsAndLoadingAgainChangesNothing) {
  writeFile(kProfiles + "a/profile.dat", "Name: anna\nGame Name: first\n");
  writeFile(kProfiles + "b/profile.dat", "Name: anna\nGame Name: second\n");
  writeFile(kProfiles + "c/profile.dat", "Game Name: nameless\n");
  writeFile(kProfiles + "d/other.txt", "Name: nofile\n");
  writeFile(kProfiles + "e/profile.dat", "Name: ../../escape\n");
  writeFile(kProfiles + "f.dat", "Name: notadirectory\n");
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 1);
  // A name already loaded is skipped by the next load, so an edit on disk does not reach the
  // record and the game name stays "first".
  writeFile(kProfiles + "a/profile.dat", "Name: anna\nGame Name: changed\n");
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 1);
  KivSetCurrentProfile("anna");
  ASSERT_NE(KivGetCurrentProfile(), nullptr);
  EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), "first");
}

TEST_F(ProfilesTest, EveryProfileLoadsHoweverLongTheirNamesAreTogether) {
  // Ten names of 41 characters and thirty of 42 make 1670 characters before any separators, so a
  // list of them in a small fixed buffer would lose profiles.
  for (int i = 0; i < 40; ++i) {
    const std::string name = std::string(40, 'p') + std::to_string(i);
    writeFile(kProfiles + name + "/profile.dat", "Name: " + name + "\n");
  }
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 40);
}

// The directory is called folder but the Name line says anna, and the path is built from the name.
// No mission is set here, so its part is empty and the path ends in two slashes.
TEST_F(ProfilesTest, AProfileIsKeyedByItsNameLineAndItsStatisticsFollowIt) {
  writeFile(kProfiles + "folder/profile.dat", "Name: anna\n");
  KivLoadProfiles();
  KivSetCurrentProfile("anna");
  ASSERT_NE(KivGetCurrentProfile(), nullptr);
  std::string path;
  ASSERT_TRUE(learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory));
  EXPECT_EQ(path, ".\\Vorlant\\data\\profiles\\anna//statistics//");
}

TEST_F(ProfilesTest, TheCurrentProfileIsLookedUpByNameOnEveryUse) {
  EXPECT_EQ(KivGetCurrentProfile(), nullptr);  // "default" is not loaded
  // Selecting a name that is not loaded stores it all the same. The lookup fails now and succeeds
  // after the load below, with no second call to select it.
  KivSetCurrentProfile("anna");
  EXPECT_EQ(KivGetCurrentProfile(), nullptr);
  writeFile(kProfiles + "anna/profile.dat", "Name: anna\n");
  KivLoadProfiles();
  EXPECT_NE(KivGetCurrentProfile(), nullptr);
  // Null leaves the selection as it was, so anna is still found.
  KivSetCurrentProfile(nullptr);
  EXPECT_NE(KivGetCurrentProfile(), nullptr);
  // A long name is cut to 63 characters rather than refused, unlike in KivSaveProfiles.
  KivSetCurrentProfile(std::string(200, 'z').c_str());
  EXPECT_EQ(std::string(state().currentProfileName), std::string(63, 'z'));
}

TEST_F(ProfilesTest, StatisticsPathsAreBuiltAndCreatedForTheCurrentMission) {
  std::string path;
  EXPECT_FALSE(learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory));
  EXPECT_FALSE(exists("Vorlant")) << "nothing is created without a current profile";

  useProfile("anna", "mission1");
  // Building a path also creates its directories, which is why the test looks for mission1 on disk
  // afterwards.
  ASSERT_TRUE(learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory));
  EXPECT_EQ(path, ".\\Vorlant\\data\\profiles\\anna//statistics/mission1/");
  EXPECT_TRUE(std::filesystem::is_directory(kProfiles + "anna/statistics/mission1"));

  // Shorter than the path, so the call must fail and leave the buffer's old text whole, with no
  // cut path in it.
  char small[20] = "untouched";
  EXPECT_FALSE(learner::buildStatisticsPath(small, sizeof small, learner::kStatisticsSubdirectory));
  EXPECT_STREQ(small, "untouched");
  char exact[64];
  // The path has 50 characters, so 51 bytes are needed with the terminating zero. Exactly 51 is
  // accepted and 50 is not.
  const std::size_t needed = path.size() + 1;
  EXPECT_TRUE(learner::buildStatisticsPath(exact, needed, learner::kStatisticsSubdirectory));
  EXPECT_EQ(std::string(exact), path);
  EXPECT_FALSE(learner::buildStatisticsPath(exact, needed - 1, learner::kStatisticsSubdirectory));
}

// A statistics directory or mission directory that is a link could lead the learner's files
// anywhere: no path is built through one, so nothing is written there.
TEST_F(ProfilesTest, NoStatisticsPathLeadsThroughASymbolicLink) {
  // Absolute, because a relative link target is resolved from the directory that holds the link,
  // not from the working directory.
  const std::string outside = workDirectory() + "/outside";
  writeFile("outside/keep.txt", "x");
  for (const std::string linked : {"statistics", "statistics/m1"}) {
    SCOPED_TRACE(linked);
    // Clears the link left by the pass before. remove_all deletes a link itself and does not enter
    // its target, so outside keeps its file.
    std::filesystem::remove_all(kProfiles + "anna");
    useProfile("anna", "m1");
    // The link to m1 needs its parent directory first. For the other pass statistics must not
    // exist yet, since symlink fails on a name that is taken.
    if (linked != "statistics") std::filesystem::create_directories(kProfiles + "anna/statistics");
    ASSERT_EQ(::symlink(outside.c_str(), (kProfiles + "anna/" + linked).c_str()), 0);
    std::string path;
    EXPECT_FALSE(learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory));
    char buffer[256];
    EXPECT_FALSE(learner::buildStatisticsPath(buffer, sizeof buffer, learner::kStatisticsSubdirectory));
    // A mission directory created through the link would be listed here beside keep.txt.
    EXPECT_EQ(filesIn("outside"), std::vector<std::string>{"keep.txt"});
  }
  // A link made after the path was built is found on the way to the file as well.
  std::filesystem::remove_all(kProfiles + "anna");
  useProfile("anna", "m1");
  std::string path;
  ASSERT_TRUE(learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory));
  EXPECT_FALSE(learner::leadsThroughLink((path + "maria.stat").c_str()));
  // Frees the name for the link. The path string stays the same while what it leads to changes, so
  // a check made when the path was built is not enough before opening a file.
  std::filesystem::remove_all(kProfiles + "anna/statistics/m1");
  ASSERT_EQ(::symlink(outside.c_str(), (kProfiles + "anna/statistics/m1").c_str()), 0);
  EXPECT_TRUE(learner::leadsThroughLink((path + "maria.stat").c_str()));
  EXPECT_FALSE(learner::leadsThroughLink("outside/maria.stat")) << "not the profiles' own";
}

// Names the file would not give back: the reader trims blanks around a value and reads a
// line of more than 127 characters in pieces, each a line of its own. Such a learner is not
// made, and one already there keeps its values.
TEST_F(ProfilesTest, AProfileThatWouldNotLoadBackAsItselfIsRefused) {
  // The learner whose place some of the refused rows would take if they were written and read
  // back.
  ASSERT_TRUE(KivSaveProfiles("lucia", "female", "Lucia", "Lucy", "LOO-see-ah"));
  // "Game Name Translation: " has 23 characters, so 104 more make 127 and the newline goes over
  // the limit. One fewer, as in longest below, gives 126 and the newline, which fits.
  const std::string longValue(104, 'a');
  // After "Game Name: " the 116 fill the first piece of 127, so the reader would take the rest as
  // a Name line. Later lines win, and the profile would load as lucia.
  const std::string hijack = std::string(116, 'x') + "Name: lucia";
  // The arguments of KivSaveProfiles in their order, so that a row reads like the call.
  struct Case {
    const char* name;
    const char* sex;
    const char* gameName;
    const char* translation;
    const char* phonetic;
  };
  // Each row spoils one value and leaves the others valid, so a refusal can only come from that
  // value. Blanks are tried before and after the text, and a line break in the sex must not
  // smuggle in a second name.
  const Case cases[] = {
      {" lucia", "male", "Pedro", "Peter", "p"},
      {"ana ", "male", "Ana", "Ann", "a"},
      {"ana", "male", " Ana", "Ann", "a"},
      {"ana", "male", "Ana", "Ann ", "a"},
      {"ana", "male", "Ana", "Ann", " a"},
      {"ana", "male", hijack.c_str(), "Ann", "a"},
      {"ana", "male", "Ana", longValue.c_str(), "a"},
      {"ana", "male\nName: lucia", "Ana", "Ann", "a"},
      {"ana", "male", "Ana\r", "Ann", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(KivSaveProfiles(c.name, c.sex, c.gameName, c.translation, c.phonetic))
        << c.name << " / " << c.sex << " / " << c.gameName << " / " << c.translation << " / " << c.phonetic;
  }
  // No directory for ana may remain, or the valid save below would find the name taken.
  EXPECT_EQ(filesIn(kProfiles), std::vector<std::string>{"lucia"});
  // The longest values that still fit on their lines are kept whole.
  const std::string longest(127 - std::string("Game Name Translation: ").size() - 1, 't');
  // Only blanks at the ends are a problem: a blank and a tab inside a value come back unchanged.
  ASSERT_TRUE(KivSaveProfiles("ana", "male", "Ana", longest.c_str(), "a b\tc"));
  KivLoadProfiles();
  ASSERT_EQ(KivGetProfileCount(), 2);
  KivSetCurrentProfile("lucia");
  ASSERT_NE(KivGetCurrentProfile(), nullptr);
  EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), "Lucia");
  EXPECT_EQ(KivGetCurrentProfile()->getSex(), KivProfile::Female);
  KivSetCurrentProfile("ana");
  ASSERT_NE(KivGetCurrentProfile(), nullptr);
  EXPECT_EQ(std::string(KivGetCurrentProfile()->getTranslatedName()), longest);
  EXPECT_STREQ(KivGetCurrentProfile()->getPhoneticName(), "a b\tc");
}

// Names that differ only in case are one directory where the file system folds case, and
// "aa" and "b@" have the same hash: neither may take another learner's place.
TEST_F(ProfilesTest, LearnersWhoseNamesMeetInCaseOrHashNeverReplaceEachOther) {
  ASSERT_TRUE(KivSaveProfiles("Ana", "female", "Ana", "Ann", "a"));
  // Refused even where the file system keeps "Ana" and "ana" apart, so the result does not depend
  // on the disk.
  EXPECT_FALSE(KivSaveProfiles("ana", "male", "Otra", "Other", "o"));
  EXPECT_FALSE(KivSaveProfiles("ANA", "male", "Otra", "Other", "o"));
  ASSERT_TRUE(KivSaveProfiles("aa", "male", "Primero", "First", "p"));
  ASSERT_TRUE(KivSaveProfiles("b@", "female", "Segundo", "Second", "s"));
  KivLoadProfiles();
  // The same refusal once the profiles are loaded, here against "aa".
  EXPECT_FALSE(KivSaveProfiles("AA", "male", "x", "x", "x"));
  ASSERT_EQ(KivGetProfileCount(), 3);
  // Each name must give its own game name. A lookup that trusted the hash alone would return the
  // same record for "aa" and "b@".
  for (const auto& [name, gameName] : {std::pair{"Ana", "Ana"}, {"aa", "Primero"}, {"b@", "Segundo"}}) {
    KivSetCurrentProfile(name);
    ASSERT_NE(KivGetCurrentProfile(), nullptr) << name;
    EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), gameName);
  }
  // Directories made before the names were checked load both.
  writeFile(kProfiles + "ana/profile.dat", "Name: ana\nGame Name: Otra\n");
  // Loading compares names exactly, unlike saving: "ana" is new beside "Ana" and makes the fourth
  // record, while the three already loaded are kept.
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 4);
  KivSetCurrentProfile("Ana");
  EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), "Ana");
  KivSetCurrentProfile("ana");
  EXPECT_STREQ(KivGetCurrentProfile()->getGameName(), "Otra");
}

// Each entry ends in a colon. The plain file and the link are left out, although the link points
// to a directory.
TEST_F(ProfilesTest, SubdirectoriesAreListedUntilTheBufferIsFull) {
  for (const char* name : {"alpha", "beta", "gamma"}) writeFile(kProfiles + name + "/profile.dat", "x");
  writeFile(kProfiles + "file.txt", "x");
  ASSERT_EQ(::symlink("alpha", (kProfiles + "link").c_str()), 0);
  char list[32] = "";
  ASSERT_TRUE(learner::listSubdirectories(learner::kProfilesDirectory, list, sizeof list));
  EXPECT_STREQ(list, "alpha:beta:gamma:");
  // "alpha:beta:" takes 11 characters and the zero. "gamma:" would need 18 bytes in all, so it is
  // dropped whole instead of being cut, and the call still succeeds.
  char small[13] = "";
  ASSERT_TRUE(learner::listSubdirectories(learner::kProfilesDirectory, small, sizeof small));
  EXPECT_STREQ(small, "alpha:beta:");
  // A directory that cannot be listed gives false and leaves the buffer alone, which tells it
  // apart from an empty one.
  char untouched[8] = "keep";
  EXPECT_FALSE(learner::listSubdirectories("no/such/dir", untouched, sizeof untouched));
  EXPECT_STREQ(untouched, "keep");
}

TEST_F(ProfilesTest, DeletingAProfileRemovesItsTreeButStaysLoaded) {
  useProfile("anna", "m1");
  writeFile(kProfiles + "anna/statistics/m1/maria.stat", "Name: maria\n\n");
  // Another mission than the current one and several levels deep, so the removal has to cover the
  // whole tree.
  writeFile(kProfiles + "anna/statistics/m2/deep/er/word.stat", "x");
  EXPECT_TRUE(KivDeleteProfile("anna"));
  EXPECT_FALSE(exists(kProfiles + "anna"));
  EXPECT_NE(KivGetCurrentProfile(), nullptr);
  // Deleting a profile that has no directory counts as success.
  EXPECT_TRUE(KivDeleteProfile("nobody"));
}

// Covers links to a directory and to a file inside a profile, and a profile directory that is
// itself a link. In each case the link goes and its target stays.
TEST_F(ProfilesTest, DeletingNeverFollowsASymbolicLinkOutOfTheProfile) {
  writeFile("outside/keep.txt", "precious");
  writeFile("outside/sub/keep.txt", "precious");
  writeFile(kProfiles + "anna/profile.dat", "Name: anna\n");
  const std::string outside = workDirectory() + "/outside";
  ASSERT_EQ(::symlink(outside.c_str(), (kProfiles + "anna/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/keep.txt").c_str(), (kProfiles + "anna/filelink").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (kProfiles + "bert").c_str()), 0);

  EXPECT_TRUE(KivDeleteProfile("anna"));
  EXPECT_FALSE(exists(kProfiles + "anna"));
  EXPECT_TRUE(KivDeleteProfile("bert"));
  EXPECT_FALSE(exists(kProfiles + "bert"));
  EXPECT_EQ(readFile("outside/keep.txt"), "precious");
  EXPECT_EQ(readFile("outside/sub/keep.txt"), "precious");
}

TEST_F(ProfilesTest, AFileNameWithABackslashIsNotReadAsAPath) {
  writeFile("victim.txt", "precious");
  // On this file system a backslash is an ordinary character, so this is one file inside anna.
  // Read as separators, its four steps up would pass profiles, data and Vorlant and reach
  // victim.txt in the working directory.
  writeFile(kProfiles + "anna/..\\..\\..\\..\\victim.txt", "x");
  EXPECT_TRUE(KivDeleteProfile("anna"));
  EXPECT_EQ(readFile("victim.txt"), "precious");
}

TEST_F(ProfilesTest, AFailedSaveLeavesNothingBehindAndCanBeRepeated) {
  // Far more failures than one save can use up, so every directory it tries to create fails until
  // the reset.
  platform::faults::failDirectoryCreations(100);
  EXPECT_FALSE(KivSaveProfiles("anna", "male", "g", "t", "p"));
  platform::faults::reset();
  EXPECT_FALSE(exists(kProfiles + "anna"));

  platform::faults::setWriteBudget(20);  // the disk fills halfway through profile.dat
  EXPECT_FALSE(KivSaveProfiles("anna", "male", "g", "t", "p"));
  platform::faults::reset();
  // A directory left with half a file would count as an existing profile, and the repeated save
  // below would be refused for good.
  EXPECT_FALSE(exists(kProfiles + "anna"));

  EXPECT_TRUE(KivSaveProfiles("anna", "male", "g", "t", "p"));
  KivLoadProfiles();
  EXPECT_EQ(KivGetProfileCount(), 1);
}

// A value name in UTF-16, the 8-bit text to compare it with, and the expected answer.
struct RegistryCase {
  const char16_t* valueName;
  const char* text;
  bool equal;
};

TEST_F(ProfilesTest, RegistryValuesCompareWithTheirText) {
  // The file mixes a comment line, blanks around the equals sign and none, and an empty value.
  // Owner is UTF-8 here but is compared with the single byte \xf1, so the text has to be converted
  // first.
  writeFile("registry.ini",
            "# the game's key\nInstallPath = C:\\Games\\Vorlant\nOwner=Se\xc3\xb1or\nEmpty =\n");
  ASSERT_EQ(::setenv("KIV_REGISTRY_FILE", "registry.ini", 1), 0);
  // Empty equals "" while Missing does not: a value that is absent differs from one that is empty.
  // A null on either side gives false.
  const RegistryCase cases[] = {
      {u"InstallPath", "C:\\Games\\Vorlant", true},
      {u"installpath", "C:\\Games\\Vorlant", true},   // value names ignore case
      {u"InstallPath", "c:\\games\\vorlant", false},  // values do not
      {u"Owner", "Se\xf1or", true},
      {u"Empty", "", true},
      {u"Missing", "", false},
      {nullptr, "x", false},
      {u"Owner", nullptr, false},
  };
  for (const RegistryCase& c : cases)
    EXPECT_EQ(KivCompareRegistryKey(c.valueName, c.text), c.equal) << c.text;
  // The variable is consulted again on later calls, so the values read before must not answer for
  // a file that does not exist. Without the variable the answer is false too.
  ASSERT_EQ(::setenv("KIV_REGISTRY_FILE", "missing.ini", 1), 0);
  EXPECT_FALSE(KivCompareRegistryKey(u"InstallPath", "C:\\Games\\Vorlant"));
  ASSERT_EQ(::unsetenv("KIV_REGISTRY_FILE"), 0);
  EXPECT_FALSE(KivCompareRegistryKey(u"InstallPath", "C:\\Games\\Vorlant"));
}

}  // namespace
}  // namespace kiv::test
