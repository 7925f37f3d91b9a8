// The sample game's dialogs load as a host loads them, for each of its two learners.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader_test_support.h"
#include "support/test_support.h"

namespace {

// Gives each test its own copy of the sample game with both profiles loaded but none selected; the
// test picks the learner before it loads a dialog.
class SampleGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading writes statistics files beside the game's data, so working on a copy keeps the
    // source tree unchanged.
    std::filesystem::copy(kiv::test::sourcePath("examples/game"), ".",
                          std::filesystem::copy_options::recursive);
    KivLoadProfiles();
    // A failed ASSERT in SetUp keeps the test body from running on an incomplete game.
    ASSERT_EQ(KivGetProfileCount(), 2);
  }
  void TearDown() override { kiv::test::releaseProfiles(); }
};

TEST_F(SampleGame, LoadsEveryCharacterForAFemaleLearner) {
  // Profile and mission are chosen before the first load because the statistics path is built from
  // both, here profiles/lucia/statistics/madrid.
  KivSetCurrentProfile("lucia");
  KivSetCurrentMission("madrid");
  KivCharacter* carmen = KivLoadDialog("carmen", ".\\Vorlant\\data\\dialogs\\carmen.txt");
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  // The extension of the dialog does not matter for its grammar: luis.dlg also gives luis.bnf.
  KivCharacter* luis = KivLoadDialog("luis", ".\\Vorlant\\data\\dialogs\\luis.dlg");
  ASSERT_NE(carmen, nullptr);
  ASSERT_NE(pablo, nullptr);
  ASSERT_NE(luis, nullptr);
  // The female variant, with the learner's name in it (the files are ISO 8859-1).
  EXPECT_STREQ(carmen->getCharacterInitiator("carmen-ci1")->get(),
               "Buenas tardes, Luc\xED"
               "a. Bienvenida al Hotel Sol. \xBFTiene una reserva?");
  // The translation uses the learner's translated name, "Lucy", not the game name that fills the
  // Spanish text.
  EXPECT_STREQ(carmen->getCharacterInitiator("carmen-ci1")->getTranslationPart(0), "Good afternoon, Lucy.");
  for (KivCharacter* c : {carmen, pablo, luis}) {
    EXPECT_GE(c->getCharacterInitiatorCount(), 2) << c->getName();
    EXPECT_GE(c->getCharacterErrorResponseCount(), 2) << c->getName();
    EXPECT_GE(c->getSynonymCount(), 1) << c->getName();
    EXPECT_GT(c->getHelpCount(), 5) << c->getName();
    // Straight after loading, the current phrase is the first initiator, for example "carmen-ci1".
    EXPECT_STREQ(c->getPhraseKey(), (std::string(c->getName()) + "-ci1").c_str());
    EXPECT_TRUE(kiv::test::exists(std::string("Vorlant/data/dialogs/") + c->getName() + ".bnf"))
        << c->getName();
    EXPECT_TRUE(kiv::test::exists(std::string("Vorlant/data/profiles/lucia/statistics/madrid/") +
                                  c->getName() + ".stat"))
        << c->getName();
  }
  // The goals are counted in the library's shared state rather than per character, so this is read
  // once all three dialogs are loaded.
  EXPECT_GE(kiv::state().goalCount, 7);
}

TEST_F(SampleGame, GivesAMaleLearnerTheMaleVariant) {
  KivSetCurrentProfile("javier");
  // No mission is selected here, and the dialog loads all the same.
  KivCharacter* carmen = KivLoadDialog("carmen", ".\\Vorlant\\data\\dialogs\\carmen.txt");
  ASSERT_NE(carmen, nullptr);
  // The parts are the sentences of the phrase: part 0 is the greeting with the name, part 1 the
  // sentence that differs between the variants.
  EXPECT_STREQ(carmen->getCharacterInitiator("carmen-ci1")->getPart(1), "Bienvenido al Hotel Sol.");
  EXPECT_STREQ(carmen->getCharacterInitiator("carmen-ci1")->getPart(0), "Buenas tardes, Javier.");
}

}  // namespace
