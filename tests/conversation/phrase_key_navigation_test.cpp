// Stepping through the phrase-key history, the lock, and the initiators.
#include <gtest/gtest.h>

#include <string>

#include "conversation/dialog_fixture.h"
#include "kivApi/conversation.h"

namespace {

using kiv::test::Dialog;
using kiv::test::Greeting;
using kiv::test::historyOf;

using Strings = std::vector<std::string>;

// Each test starts with ci1 as the key and as the only history entry, with the cursor on it.
class Navigation : public testing::Test {
 protected:
  void SetUp() override { KivSetCharacter(character()); }
  KivCharacter* character() { return pedro_.character(); }
  const char* key() { return character()->getPhraseKey(); }
  Greeting pedro_;
};

// A step back at the first entry sets that entry's key again and asks for a redraw. A step forward
// with nothing ahead does neither, which is why the flag is cleared before each step.
TEST_F(Navigation, AFreshHistoryStepsBackOntoItsOnlyKeyAndNotForward) {
  character()->setUpdateVoiceBox(false);
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_TRUE(character()->getUpdateVoiceBox());
  character()->setUpdateVoiceBox(false);
  KivNextPhraseKey();
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_FALSE(character()->getUpdateVoiceBox());
}

TEST_F(Navigation, StepsBackAndForthSetTheKeysPassed) {
  KivSetCharacterPhrase(0);
  KivSetCharacterPhrase(0);
  ASSERT_EQ(historyOf(character()), (Strings{"pedro-ci1", "pedro-c1", "pedro-c2"}));
  KivLastPhraseKey();
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-ci1");
  KivNextPhraseKey();
  EXPECT_STREQ(key(), "pedro-c1");
}

// The locked step still moves the history cursor, from c2 to c1, while the key stays on c2. That
// is why the next step lands on ci1 and c1 is never shown.
TEST_F(Navigation, ALockedKeyStaysForOneStepWhichReleasesTheLock) {
  KivSetCharacterPhrase(0);
  KivSetCharacterPhrase(0);
  KivTogglePhraseKeyLock();
  EXPECT_TRUE(KivGetPhraseKeyLock());
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-c2");
  EXPECT_FALSE(KivGetPhraseKeyLock());
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-ci1");
}

// Only a step that finds an entry uses up the lock, so here it has to be toggled off by hand.
TEST_F(Navigation, AStepForwardThatFindsNothingKeepsTheLock) {
  KivTogglePhraseKeyLock();
  KivNextPhraseKey();
  EXPECT_TRUE(KivGetPhraseKeyLock());
  KivTogglePhraseKeyLock();
  EXPECT_FALSE(KivGetPhraseKeyLock());
}

// Pushing writes to the history and leaves the key on ci1; null is ignored. An error label (ce)
// adds no entry and sets a flag instead, which the next step back uses up without moving the
// cursor.
TEST_F(Navigation, PushingRecordsAKeyButAnErrorResponseOnlyFlagsTheStepBack) {
  KivPushPhraseKeyHistory("pedro-c3");
  KivPushPhraseKeyHistory(nullptr);
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_EQ(historyOf(character()), (Strings{"pedro-ci1", "pedro-c3"}));

  KivPushPhraseKeyHistory("pedro-ce1");
  EXPECT_TRUE(character()->getIsErrorPhrase());
  EXPECT_EQ(historyOf(character()), (Strings{"pedro-ci1", "pedro-c3"}));
  // The step back after an error response returns to the entry in place.
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-c3");
  EXPECT_FALSE(character()->getIsErrorPhrase());
  KivLastPhraseKey();
  EXPECT_STREQ(key(), "pedro-ci1");
}

TEST_F(Navigation, TheHostMayRestartAFinishedTopicOrTheFirstOpenOneOnly) {
  EXPECT_EQ(KivGetCharacterInitiatorCount(), 3);
  // Topic 0 is the first open one, so 1 and 2 are out of reach, and 3 and -1 are outside the
  // table. For 0 the result is the same whether it was accepted or not.
  for (const int refused : {1, 2, 0, 3, -1}) {
    KivSetCharacterCurrentInitiator(refused);
    EXPECT_EQ(KivGetCharacterCurrentInitiator(), 0) << refused;
  }
  // Adds c1 to the history, so the check below can show that restarting a topic replaces the
  // history with the new initiator alone.
  KivSetCharacterPhrase(0);
  KivSetCharacterInitiatorCompleted(0, true);
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));
  KivSetCharacterCurrentInitiator(1);
  EXPECT_EQ(KivGetCharacterCurrentInitiator(), 1);
  EXPECT_STREQ(key(), "pedro-ci2");
  EXPECT_EQ(historyOf(character()), Strings{"pedro-ci2"});
  // Back to the finished topic 0, while 2 stays out of reach.
  KivSetCharacterCurrentInitiator(2);
  EXPECT_EQ(KivGetCharacterCurrentInitiator(), 1);
  // Allowed because topic 0 is completed; 2 was refused because topic 1 is still open.
  KivSetCharacterCurrentInitiator(0);
  EXPECT_STREQ(key(), "pedro-ci1");
}

// Positions 0 to 2 stand for ci1 to ci3. Outside them a write is ignored and a read gives false.
TEST_F(Navigation, CompletedFlagsAreReadAndSetInsideTheTableOnly) {
  for (const int outside : {-1, 3}) {
    KivSetCharacterInitiatorCompleted(outside, true);
    EXPECT_FALSE(KivCharacterInitiatorCompleted(outside));
  }
  KivSetCharacterInitiatorCompleted(2, true);
  EXPECT_TRUE(character()->getCharacterPhrase("pedro-ci3")->getIsCompleted());
  KivSetCharacterInitiatorCompleted(2, false);
  EXPECT_FALSE(KivCharacterInitiatorCompleted(2));
}

// Only the topic at the current position is marked, here 0.
TEST_F(Navigation, ReachingEndCompletesTheCurrentTopic) {
  char end[] = "end";
  KivSetCharacterPhrase(end);
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));
  EXPECT_FALSE(KivCharacterInitiatorCompleted(1));
}

TEST(Initiators, ResetClearsEveryLoadedCharacterWithoutACurrentOne) {
  Greeting pedro;
  Dialog ana("ana");
  ana.phrase("ci1", "Buenos dias.", "end");
  for (KivCharacter* character : {pedro.character(), ana.character()}) {
    KivPhraseTable* initiators = character->getCharacterInitiatorHash();
    // The flags are set on the records directly, because the library's setter works on the current
    // character and none is selected.
    for (KivPhrasePItem* item = initiators->First(); item != nullptr; item = initiators->Next(item)) {
      item->record->setIsCompleted(true);
    }
  }
  KivResetCharacterInitiatorCompleted();
  EXPECT_FALSE(pedro.character()->getCharacterPhrase("pedro-ci2")->getIsCompleted());
  EXPECT_FALSE(ana.character()->getCharacterPhrase("ana-ci1")->getIsCompleted());
}

TEST(Initiators, WithoutACurrentCharacterNothingHappens) {
  Greeting pedro;
  EXPECT_FALSE(KivGetPhraseKeyLock());
  EXPECT_EQ(KivGetCharacterInitiatorCount(), 0);
  EXPECT_EQ(KivGetCharacterCurrentInitiator(), 0);
  EXPECT_FALSE(KivCharacterInitiatorCompleted(0));
  KivTogglePhraseKeyLock();
  KivLastPhraseKey();
  KivNextPhraseKey();
  KivPushPhraseKeyHistory("pedro-c1");
  KivSetCharacterInitiatorCompleted(0, true);
  KivSetCharacterCurrentInitiator(0);
  // Read from the character itself, because without a selection the library's getter gives false
  // whatever the character holds.
  EXPECT_FALSE(pedro.character()->getPhraseKeyLock());
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});
  EXPECT_FALSE(pedro.character()->getCharacterPhrase("pedro-ci1")->getIsCompleted());
}

}  // namespace
