// The expected answers, their parts and help, replacing them, and the goals.
#include <gtest/gtest.h>

#include <string>

#include "conversation/dialog_fixture.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"

namespace {

using kiv::test::Dialog;
using kiv::test::Greeting;

// Selecting leaves ci1 current, whose responses are "u1 u2 end".
class PlayerPhrases : public testing::Test {
 protected:
  void SetUp() override { KivSetCharacter(pedro_.character()); }
  Greeting pedro_;
};

// Slots follow the response order, so "end" keeps its place: the count is 3, but slot 2 is null.
// Callers have to expect null below the count.
TEST_F(PlayerPhrases, AnEndResponseCountsButHasNoAnswer) {
  EXPECT_EQ(KivGetPlayerPhraseCount(), 3);
  KivPhrase* answers[10] = {};
  answers[2] = reinterpret_cast<KivPhrase*>(&pedro_);  // overwritten with null
  KivGetPlayerPhrases(answers);
  EXPECT_EQ(answers[0], pedro_.character()->getPlayerPhrase("pedro-u1"));
  EXPECT_EQ(answers[1], pedro_.character()->getPlayerPhrase("pedro-u2"));
  EXPECT_EQ(answers[2], nullptr);
  EXPECT_EQ(KivGetPlayerPhrase(1), answers[1]);
  EXPECT_EQ(KivGetPlayerPhrase(2), nullptr);
  EXPECT_EQ(KivGetPlayerPhrase(3), nullptr);
  EXPECT_EQ(KivGetPlayerPhrase(-1), nullptr);
}

// When "end" is the single response the count is 0, although among other responses it is counted.
TEST_F(PlayerPhrases, AnOnlyResponseEndCountsAsNone) {
  char key[] = "pedro-c3";
  KivSetCharacterPhrase(key);
  EXPECT_EQ(KivGetPlayerPhraseCount(), 0);
  EXPECT_EQ(KivGetPlayerPhrase(0), nullptr);
}

// After "end" the array is not written at all, not even with nulls, so its old contents say
// nothing about the current answers. The count of 0 does.
TEST_F(PlayerPhrases, WithoutACurrentPhraseTheArrayIsLeftAlone) {
  char end[] = "end";
  KivSetCharacterPhrase(end);
  KivPhrase sentinel;
  KivPhrase* answers[10] = {&sentinel};
  KivGetPlayerPhrases(answers);
  EXPECT_EQ(answers[0], &sentinel);
  EXPECT_EQ(KivGetPlayerPhraseCount(), 0);
}

TEST_F(PlayerPhrases, PartsPhoneticsTranslationsAndHelpOfAnAnswer) {
  KivPhrase* answer = pedro_.character()->getPlayerPhrase("pedro-u1");
  answer->set("Hola|amigo");
  answer->setPhonetic("ola amigo");
  answer->setTranslation("Hello|friend");
  // NONE holds the place of part 0, so that h3 belongs to part 1.
  answer->setLabels("NONE h3", 'h');
  KivHelp* h3 = pedro_.help("h3");
  EXPECT_STREQ(KivGetPlayerPhrasePart(0, 1), "amigo");
  EXPECT_STREQ(KivGetPlayerPhoneticPart(0, 0), "ola");
  EXPECT_STREQ(KivGetPlayerTranslationPart(0, 1), "friend");
  EXPECT_EQ(KivGetPlayerHelp(0, 0), nullptr);
  EXPECT_EQ(KivGetPlayerHelp(0, 1), h3);
  // In turn: past the last part, before the first part, the "end" response without a phrase, and
  // an index beyond the three responses.
  for (const auto& [i, j] : {std::pair{0, 2}, {0, -1}, {2, 0}, {5, 0}}) {
    EXPECT_EQ(KivGetPlayerPhrasePart(i, j), nullptr) << i << "," << j;
    EXPECT_EQ(KivGetPlayerPhoneticPart(i, j), nullptr) << i << "," << j;
    EXPECT_EQ(KivGetPlayerTranslationPart(i, j), nullptr) << i << "," << j;
    EXPECT_EQ(KivGetPlayerHelp(i, j), nullptr) << i << "," << j;
  }
}

// The target comes first and the source second. If either label is unknown nothing changes, so ci2
// keeps its single response u4.
TEST_F(PlayerPhrases, ATargetPhraseTakesTheSourcesAnswers) {
  KivSetPlayerPhrases("pedro-nothing", "pedro-ci1");
  KivSetPlayerPhrases("pedro-ci2", "pedro-nothing");
  EXPECT_EQ(pedro_.character()->getCharacterPhrase("pedro-ci2")->getResponseCount(), 1);
  KivSetPlayerPhrases("pedro-ci2", "pedro-ci1");
  char key[] = "pedro-ci2";
  KivSetCharacterPhrase(key);
  EXPECT_EQ(KivGetPlayerPhraseCount(), 3);
  EXPECT_EQ(KivGetPlayerPhrase(1), pedro_.character()->getPlayerPhrase("pedro-u2"));
  // The source keeps its answers; they are copied, not moved.
  EXPECT_EQ(pedro_.character()->getCharacterPhrase("pedro-ci1")->getResponseCount(), 3);
  // With source and target the same, emptying the target before reading the source would lose all
  // three responses.
  KivSetPlayerPhrases("pedro-ci1", "pedro-ci1");
  EXPECT_EQ(pedro_.character()->getCharacterPhrase("pedro-ci1")->getResponseCount(), 3);
}

// Goals are numbered across characters: two of "ana" take 0 and 1, three of "luis" take 2 to 4.
// The list is static and Greeting adds to it as well, so the count of 5 needs a list that is empty
// when the test starts.
TEST(Goals, TheListSpansEveryLoadedDialogInLoadOrder) {
  Dialog first("ana");
  first.goal("c1", "Uno.");
  first.goal("c2", "Dos.");
  Dialog second("luis");
  second.goal("c1", "Tres.");
  second.goal("c2", "Cuatro.");
  KivPhrase* fifth = second.goal("c3", "Cinco.");
  EXPECT_EQ(KivGetGoalCount(), 5);
  EXPECT_EQ(KivGetGoal(4), fifth);
  EXPECT_EQ(KivGetGoal(5), nullptr);
  EXPECT_EQ(KivGetGoal(-1), nullptr);
  EXPECT_FALSE(KivIsGoalComplete(4));
  fifth->setGoalComplete(true);
  EXPECT_TRUE(KivIsGoalComplete(4));
  EXPECT_FALSE(KivIsGoalComplete(5));
  // The count alone sets the valid range; the list still holds its five goals, yet index 0 now
  // gives null.
  kiv::state().goalCount = 0;
  EXPECT_EQ(KivGetGoal(0), nullptr);
}

class RestorePreviousGoal : public testing::Test {
 protected:
  void SetUp() override {
    // Phrases u5 and c4 lead to each other, which gives the tests a c4 that is not a goal. The
    // only goal of this dialog is c1.
    pedro_.phrase("u5", "Otra vez.", "c4");
    pedro_.phrase("c4", "Bueno.", "u5");
    KivSetCharacter(pedro_.character());
  }
  KivCharacter* character() { return pedro_.character(); }
  Greeting pedro_;
};

// The history is ci1, c1, c3, c4. The search runs back from the end, passes c4 and c3, and stops
// at c1, leaving the cursor on its index, 1.
TEST_F(RestorePreviousGoal, GoesBackToTheLatestGoalOfTheHistory) {
  for (const char* key : {"pedro-c1", "pedro-c3", "pedro-c4"}) character()->pushPhraseKeyHistory(key, false);
  character()->setPhraseKey("pedro-c4");
  character()->setUpdateVoiceBox(false);
  KivRestorePreviousGoal();
  EXPECT_STREQ(character()->getPhraseKey(), "pedro-c1");
  EXPECT_TRUE(character()->getUpdateVoiceBox());
  EXPECT_EQ(character()->getPhraseKeyHistoryCursor(), 1);
}

TEST_F(RestorePreviousGoal, WithoutAGoalItReturnsToTheInitiator) {
  for (const char* key : {"pedro-c3", "pedro-c4"}) character()->pushPhraseKeyHistory(key, false);
  character()->setPhraseKey("pedro-c4");
  KivRestorePreviousGoal();
  EXPECT_STREQ(character()->getPhraseKey(), "pedro-ci1");
}

// Entries equal to the current key are skipped wherever they stand. In ci1, c1, c3, c1 that rules
// out both c1 entries, so the search ends at the initiator.
TEST_F(RestorePreviousGoal, TheCurrentGoalItselfIsPassedOver) {
  for (const char* key : {"pedro-c1", "pedro-c3", "pedro-c1"}) character()->pushPhraseKeyHistory(key, false);
  character()->setPhraseKey("pedro-c1");
  KivRestorePreviousGoal();
  EXPECT_STREQ(character()->getPhraseKey(), "pedro-ci1");
}

// The initiator is the result even though it is not in the history, whose only entry is the
// current key.
TEST_F(RestorePreviousGoal, AFirstEntryEqualToTheKeyEndsAtTheInitiator) {
  character()->clearPhraseKeyHistory(0);
  character()->pushPhraseKeyHistory("pedro-c4", false);
  character()->setPhraseKey("pedro-c4");
  KivRestorePreviousGoal();
  EXPECT_STREQ(character()->getPhraseKey(), "pedro-ci1");
}

// An empty history differs from one without a goal: the key stays on c4 instead of going to the
// initiator, and no redraw is requested.
TEST_F(RestorePreviousGoal, AnEmptyHistoryOrNoCharacterChangesNothing) {
  character()->clearPhraseKeyHistory(0);
  character()->setPhraseKey("pedro-c4");
  character()->setUpdateVoiceBox(false);
  KivRestorePreviousGoal();
  EXPECT_STREQ(character()->getPhraseKey(), "pedro-c4");
  EXPECT_FALSE(character()->getUpdateVoiceBox());
  KivSetCharacter(nullptr);
  KivRestorePreviousGoal();
}

}  // namespace
