/*
 * Checks how the current learner's name and sex shape the dialogs that get loaded. The first tests
 * call the two string helpers directly; the others write dialog files, load them through
 * KivLoadDialog and read the phrases back from the returned character. A profile has to be current
 * before the load, since the names are expected inside the texts the load returns. Paths are
 * relative, so what a test writes lands in its working directory.
 */
#include "loader/name_placeholder.h"

#include <gtest/gtest.h>

#include <string>

#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader_test_support.h"

namespace {

using kiv::loader::insertSexFolder;
using kiv::loader::replaceNamePlaceholder;
using kiv::test::exists;
using kiv::test::readFile;
using kiv::test::writeFile;

TEST(NamePlaceholder, ReplacesEveryPlaceholderLeftToRightOnce) {
  EXPECT_EQ(replaceNamePlaceholder("Hola [name], [name]!", "Ana"), "Hola Ana, Ana!");
  // An inserted name is not searched again: with "[name]" as the name itself, each placeholder is
  // replaced once and the work still ends.
  EXPECT_EQ(replaceNamePlaceholder("[name][name]", "[name]"), "[name][name]");
  // Only the exact lower-case "[name]" counts; a near match stays as plain text.
  EXPECT_EQ(replaceNamePlaceholder("[nam] [NAME]", "Ana"), "[nam] [NAME]");
  EXPECT_EQ(replaceNamePlaceholder("", "Ana"), "");
}

TEST(SexFolder, GoesBeforeTheLastSlashForAProfileWithAGameName) {
  KivProfile female;
  female.setGameName("Ana");
  female.setSex(KivProfile::Female);
  KivProfile male;
  male.setGameName("Juan");
  male.setSex(KivProfile::Male);
  KivProfile unnamed;
  EXPECT_EQ(insertSexFolder("a/dialogs/maria.txt", &female), "a/dialogs/female/maria.txt");
  EXPECT_EQ(insertSexFolder("a/dialogs/maria.txt", &male), "a/dialogs/male/maria.txt");
  // A profile without a game name is treated like no profile at all, so the path comes back
  // unchanged.
  EXPECT_EQ(insertSexFolder("a/dialogs/maria.txt", &unnamed), "a/dialogs/maria.txt");
  EXPECT_EQ(insertSexFolder("a/dialogs/maria.txt", nullptr), "a/dialogs/maria.txt");
  // With no slash there is no directory to put the folder into, so even a named profile changes
  // nothing.
  EXPECT_EQ(insertSexFolder("maria.txt", &female), "maria.txt");
  // Either kind of slash can be the last one. The folder is inserted in front of it with a forward
  // slash, and the original backslash stays before the file name.
  EXPECT_EQ(insertSexFolder(".\\data\\dialogs\\maria.txt", &male), ".\\data\\dialogs/male\\maria.txt");
}

// One dialog that puts the placeholder in each kind of entry the tests read back: text,
// translation, phonetic, player phrase and audio file name. The bar splits a text into parts, so
// "how are you" is part 1 of the translation.
const char* const kNamedDialog =
    "1.00.00.00\n"
    "character maria\n"
    "ci1 Hola [name]|que tal:u1:none:a1\n"
    "cti1 Hello [name]|how are you\n"
    "cpi1 OH-lah [name]\n"
    "u1 Me llamo [name]:end:none:a2\n"
    "a1 hola_[name].wav\n";

class WithProfile : public ::testing::Test {
 protected:
  void TearDown() override { kiv::test::releaseProfiles(); }

  // The order matters: the profile must be on disk before KivLoadProfiles reads it, and loaded
  // before it can be selected by its name.
  void useProfile(const char* sex, const char* gameName, const char* translation, const char* phonetic) {
    kiv::test::writeProfile("learner", sex, gameName, translation, phonetic);
    KivLoadProfiles();
    KivSetCurrentProfile("learner");
    KivSetCurrentMission("mission1");
    ASSERT_NE(KivGetCurrentProfile(), nullptr);
  }
};

TEST_F(WithProfile, FillsTheLearnersNamesIntoTextsTranslationsPhoneticsAndAudio) {
  useProfile("female", "Ana", "Anne", "AH-nah");
  writeFile("d.txt", kNamedDialog);
  KivCharacter* c = KivLoadDialog("maria", "d.txt");
  ASSERT_NE(c, nullptr);
  const KivPhrase* p = c->getCharacterInitiator("maria-ci1");
  // The bar between the two parts reads as a space in the whole text.
  EXPECT_STREQ(p->get(), "Hola Ana que tal");
  EXPECT_STREQ(p->getTranslationPart(0), "Hello Anne");
  // The phonetic line has no bar, yet its part 1 is the name: "OH-lah [name]" is split at the
  // space.
  EXPECT_STREQ(p->getPhoneticPart(1), "AH-nah");
  EXPECT_STREQ(c->getPlayerPhrase("maria-u1")->get(), "Me llamo Ana");
  EXPECT_STREQ(c->getAudio("a1")->get(), "hola_Ana.wav");
}

TEST_F(WithProfile, KeepsThePlaceholderWhereTheProfileHasNoSuchName) {
  useProfile("female", "Ana", "", "");
  writeFile("d.txt", kNamedDialog);
  KivCharacter* c = KivLoadDialog("maria", "d.txt");
  ASSERT_NE(c, nullptr);
  // The game name is no fallback: "Ana" is set, but an empty translation name leaves the
  // placeholder standing.
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci1")->getTranslationPart(0), "Hello [name]");
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci1")->getPhoneticPart(1), "[name]");
}

TEST(WithoutProfile, TextsKeepThePlaceholderAndNoStatisticsFileIsMade) {
  writeFile("d.txt", kNamedDialog);
  KivCharacter* c = KivLoadDialog("maria", "d.txt");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci1")->get(), "Hola [name] que tal");
  // Without a profile the name of the statistics file is an empty string, not null.
  EXPECT_STREQ(c->getStatFile(), "");
  EXPECT_FALSE(exists("Vorlant/data/profiles"));
}

TEST_F(WithProfile, LoadsTheVariantForTheLearnersSexWhenThePathHoldsNone) {
  useProfile("female", "Ana", "Anne", "AH-nah");
  writeFile("dialogs/female/maria.txt", "character maria\nci1 Hola chica:end:none:a1\n");
  writeFile("dialogs/male/maria.txt", "character maria\nci1 Hola chico:end:none:a1\n");
  KivCharacter* c = KivLoadDialog("maria", "dialogs/maria.txt");
  ASSERT_NE(c, nullptr);
  // Nothing exists at dialogs/maria.txt yet, so the load turns to dialogs/female/maria.txt.
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci1")->get(), "Hola chica");
  // A file at the path itself wins.
  writeFile("dialogs/maria.txt", "character maria\nci1 Hola todos:end:none:a1\n");
  EXPECT_STREQ(KivLoadDialog("maria", "dialogs/maria.txt")->getCharacterInitiator("maria-ci1")->get(),
               "Hola todos");
  // Neither the path nor a variant of it exists, so the load gives null.
  EXPECT_EQ(KivLoadDialog("maria", "dialogs/luis.txt"), nullptr);
}

TEST_F(WithProfile, AttachesTheStatisticsFileAndTakesOverItsScores) {
  useProfile("male", "Juan", "John", "HWAHN");
  const std::string stats = "Vorlant/data/profiles/learner/statistics/mission1/maria.stat";
  // The row follows the order of the header: low 4000, high 8000, average 6000, 2 attempts. Its
  // text already holds "Juan", as the loaded phrase does.
  writeFile(stats,
            "# count:label:dialog:low score:high score:average score:number of attempts\n\n"
            "Name: maria\nDialog Count: 1\n1:maria-u1:Me llamo Juan:4000:8000:6000:2\n");
  writeFile("d.txt", kNamedDialog);
  KivCharacter* c = KivLoadDialog("maria", "d.txt");
  ASSERT_NE(c, nullptr);
  // The stored name keeps backslashes and a doubled slash, although it leads to the same file as
  // the plain path above.
  EXPECT_EQ(std::string(c->getStatFile()),
            ".\\Vorlant\\data\\profiles\\learner//statistics/mission1/maria.stat");
  const KivPhrase* answer = c->getPlayerPhrase("maria-u1");
  EXPECT_EQ(answer->getScore(0), 4000);
  EXPECT_EQ(answer->getAttempts(), 2);

  KivLoadDialog("luis", "d.txt");
  // A character with no statistics yet gets a new file holding just its name line and an empty
  // line.
  EXPECT_EQ(readFile("Vorlant/data/profiles/learner/statistics/mission1/luis.stat"), "Name: luis\n\n");
}

}  // namespace
