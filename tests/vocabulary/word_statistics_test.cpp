// A build reads the learner's stored word scores back into the new words.
#include <gtest/gtest.h>

#include "frame/kiv_state.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/vocabulary.h"
#include "support/test_support.h"
#include "vocabulary/dialog_fixture.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::word;

// The profile records are the host's to release, as the profile table does not own them.
class WordListStatistics : public testing::Test {
 protected:
  void TearDown() override {
    KivProfileTable& profiles = kiv::state().profileTable;
    for (KivProfilePItem* item = profiles.First(); item != nullptr; item = profiles.Next(item)) {
      delete item->record;
      item->record = nullptr;
    }
  }
};

TEST_F(WordListStatistics, ABuildReadsTheStoredScoresIntoItsWords) {
  ASSERT_TRUE(KivSaveProfiles("maria", "female",
                              "Mar\xED"
                              "a",
                              "Mary", "mah-REE-ah"));
  KivLoadProfiles();
  KivSetCurrentProfile("maria");
  KivSetCurrentMission("mission1");
  Dialogs dialogs;
  dialogs.phrase(dialogs.character("pedro"), "c1", "hola|casa");

  ASSERT_EQ(KivCreateWordList(), 2);
  word("hola")->setCurrentScore(5000);
  word("hola")->setCurrentScore(7000);
  KivSaveWordStatistics();

  KivClearWordList();
  ASSERT_EQ(KivCreateWordList(), 2);
  KivWord* hola = word("hola");
  EXPECT_EQ(hola->getScore(1), 7000);
  EXPECT_EQ(hola->getAttempts(), 2);
  EXPECT_EQ(hola->getPreviousScore(0), 5000);
  EXPECT_EQ(hola->getPreviousScore(1), 7000);
  EXPECT_EQ(word("casa")->getAttempts(), 0);
}

}  // namespace
