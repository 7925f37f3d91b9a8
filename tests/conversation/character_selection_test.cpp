// Selecting the character and reading what it says now.
#include <gtest/gtest.h>

#include <string>

#include "conversation/dialog_fixture.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"

namespace {

using kiv::test::Dialog;
using kiv::test::Greeting;
using kiv::test::historyOf;

using Strings = std::vector<std::string>;

// The key and the history move separately. Selecting places the key on the next initiator (ci1,
// later ci2), while the history still holds the one entry that startAtFirstInitiator() pushed.
TEST(CharacterSelection, SelectingPutsTheCharacterOnItsNextInitiatorWithoutTouchingTheHistory) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  EXPECT_EQ(KivGetCharacter(), pedro.character());
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});

  // Topic 0 done: deselected and selected again, the character opens topic 1.
  KivSetCharacterInitiatorCompleted(0, true);
  // Needed before the second selection, because selecting the character that is already current
  // does nothing and would leave it on topic 0.
  KivSetCharacter(nullptr);
  KivSetCharacter(pedro.character());
  EXPECT_EQ(pedro.character()->getCurrentInitiator(), 1);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci2");
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});
}

// The position is the number of completed initiators, not the index of the first open one. With
// only ci2 done the count is 1, so ci2 itself is opened again; with three of three done the count
// runs past the last position and wraps to 0.
TEST(CharacterSelection, TheNextInitiatorIsCountedByCompletedTopicsAndWrapsOnceAllAreDone) {
  Greeting pedro;
  // Only topic 1 of three done: one completed, so position 1.
  pedro.character()->getCharacterPhrase("pedro-ci2")->setIsCompleted(true);
  KivSetCharacter(pedro.character());
  EXPECT_EQ(pedro.character()->getCurrentInitiator(), 1);
  KivSetCharacter(nullptr);

  // Adds to ci2, completed above, so that all three topics are now done.
  for (const char* code : {"ci1", "ci3"})
    pedro.character()->getCharacterPhrase(pedro.label(code).c_str())->setIsCompleted(true);
  // Moves the position away from 0, so the 0 expected below has to come from the selection and not
  // from a value left behind.
  pedro.character()->setCurrentInitiator(2);
  KivSetCharacter(pedro.character());
  EXPECT_EQ(pedro.character()->getCurrentInitiator(), 0);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
}

// With topic 0 completed, a selection that ran in full would move to position 1 and ci2. Position
// 0 and the key c1 show that the second call returned without recomputing anything.
TEST(CharacterSelection, SelectingTheCurrentCharacterAgainChangesNothing) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  KivSetCharacterPhrase(0);
  KivSetCharacterInitiatorCompleted(0, true);
  KivSetCharacter(pedro.character());
  EXPECT_EQ(pedro.character()->getCurrentInitiator(), 0);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c1");
}

// Passing null ends the conversation: the key returns to ci1 and the history shrinks from three
// entries to that one, so a later selection does not start in the middle of a topic.
TEST(CharacterSelection, DeselectingRewindsTheCharacterToItsCurrentInitiatorAlone) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  KivSetCharacterPhrase(0);  // to c1
  KivSetCharacterPhrase(0);  // to c2
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments. One-element lists do without them.
  ASSERT_EQ(historyOf(pedro.character()), (Strings{"pedro-ci1", "pedro-c1", "pedro-c2"}));
  KivSetCharacter(nullptr);
  EXPECT_EQ(KivGetCharacter(), nullptr);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});
}

// Going straight to another character does not rewind the one left behind, unlike deselecting with
// null: pedro stays on c1.
TEST(CharacterSelection, SwitchingCharactersLeavesTheFirstOneWhereItWas) {
  Greeting pedro;
  Dialog ana("ana");
  ana.phrase("ci1", "Buenos dias.", "u1");
  // Greeting does this in its constructor, but a plain Dialog has no key and no history until it
  // is called.
  ana.startAtFirstInitiator();
  KivSetCharacter(pedro.character());
  KivSetCharacterPhrase(0);
  KivSetCharacter(ana.character());
  EXPECT_EQ(KivGetCharacter(), ana.character());
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c1");
  EXPECT_STREQ(KivGetCharacterName(), "ana");
}

// There is no initiator to rewind to, so deselecting empties the history and leaves the key as it
// was.
TEST(CharacterSelection, ACharacterWithoutInitiatorsKeepsItsKeyAndLosesItsHistoryWhenLeft) {
  Dialog mute("mute");
  mute.phrase("c1", "Hm.", "u1");
  // History and key are set by hand, because pushing an entry does not change the key and
  // startAtFirstInitiator() has no initiator to find here.
  mute.character()->pushPhraseKeyHistory("mute-c1", false);
  mute.character()->setPhraseKey("mute-c1");
  KivSetCharacter(mute.character());
  EXPECT_STREQ(mute.character()->getPhraseKey(), "mute-c1");
  KivSetCharacter(nullptr);
  EXPECT_STREQ(mute.character()->getPhraseKey(), "mute-c1");
  EXPECT_EQ(mute.character()->getPhraseKeyHistoryCount(), 0);
}

// Without a selection the pointer getters return null, the action falls back to "root", and both
// forms of KivSetCharacterPhrase leave the loaded character on ci1.
TEST(NoCurrentCharacter, GettersGiveTheirDefaults) {
  Greeting pedro;  // loaded, not selected
  EXPECT_EQ(KivGetCharacterPhrase(), nullptr);
  EXPECT_EQ(KivGetCharacterName(), nullptr);
  EXPECT_EQ(KivGetCharacterBitmap(), nullptr);
  EXPECT_STREQ(KivGetCharacterAction(), "root");
  EXPECT_EQ(KivGetCharacterAudio(), nullptr);
  EXPECT_EQ(KivGetCharacterPhrasePart(0), nullptr);
  EXPECT_EQ(KivGetCharacterPhoneticPart(0), nullptr);
  EXPECT_EQ(KivGetCharacterTranslationPart(0), nullptr);
  EXPECT_EQ(KivGetCharacterAudioPart(0), nullptr);
  EXPECT_EQ(KivGetCharacterHelp(0), nullptr);
  EXPECT_EQ(KivGetPlayerAudio(0), nullptr);
  EXPECT_EQ(KivGetPlayerAudioPart(0, 0), nullptr);
  char label[] = "s1";
  EXPECT_EQ(KivGetSynonym(label), nullptr);
  // The value 3 stands for no current character. The same kind of label gives 1 once a character
  // is selected.
  EXPECT_EQ(static_cast<int>(KivGetLabelType("pedro-ci1")), 3);
  EXPECT_FALSE(KivGetUpdateVoiceBox());
  // The display level does not belong to a character, so it is stored even with none selected.
  KivSetDialogDisplayLevel(4);
  EXPECT_EQ(KivGetDialogDisplayLevel(), 4);
  char key[] = "pedro-c1";
  KivSetCharacterPhrase(key);
  KivSetCharacterPhrase(0);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
}

// A phrase with two parts, each with phonetic spelling, translation, audio and help.
class PhraseParts : public testing::Test {
 protected:
  // Gives ci1 two parts and u1 two parts, with some labels left without a record on purpose: a3
  // and a9 name no clip, and NONE marks a part that has none. Selecting comes last and leaves ci1
  // current, since no topic is completed.
  void SetUp() override {
    KivPhrase* greeting = pedro_.character()->getCharacterPhrase("pedro-ci1");
    greeting->set("Hola|que tal");
    greeting->setPhonetic("ola ketal");
    greeting->setTranslation("Hello|how are you");
    // The temporary string supplies a writable char pointer and lives until the end of this
    // statement.
    greeting->setAudio(std::string("a1").data());
    // One label for each part, in order, apart from the clip of the whole phrase set above.
    greeting->setLabels("a2 NONE", 'a');
    greeting->setLabels("h1 NONE", 'h');
    greeting->setAction("wave");
    KivPhrase* answer = pedro_.character()->getPlayerPhrase("pedro-u1");
    answer->set("Hola|amigo");
    answer->setAudio(std::string("a3").data());
    answer->setLabels("a9 a4", 'a');
    clip1_ = pedro_.audio("a1", "hola.wav");
    clip2_ = pedro_.audio("a2", "hola-part.wav");
    clip4_ = pedro_.audio("a4", "amigo.wav");
    help1_ = pedro_.help("h1");
    KivSetCharacter(pedro_.character());
  }

  Greeting pedro_;
  // These point into deques owned by pedro_. Adding at the end of a deque does not move its
  // elements, so the pointers stay valid as more records are added.
  KivAudio* clip1_ = nullptr;
  KivAudio* clip2_ = nullptr;
  KivAudio* clip4_ = nullptr;
  KivHelp* help1_ = nullptr;
};

// Text and translation are split at "|", the phonetic spelling at spaces, so part 1 is "que tal"
// in one and "ketal" in the other.
TEST_F(PhraseParts, PartsAndTheirRecordsAreFoundInsideTheRangeOnly) {
  EXPECT_STREQ(KivGetCharacterPhrase()->getLabel(), "pedro-ci1");
  EXPECT_STREQ(KivGetCharacterAction(), "wave");
  EXPECT_EQ(KivGetCharacterAudio(), clip1_);
  EXPECT_STREQ(KivGetCharacterPhrasePart(1), "que tal");
  EXPECT_STREQ(KivGetCharacterPhoneticPart(1), "ketal");
  EXPECT_STREQ(KivGetCharacterTranslationPart(0), "Hello");
  EXPECT_EQ(KivGetCharacterAudioPart(0), clip2_);
  EXPECT_EQ(KivGetCharacterAudioPart(1), nullptr);  // NONE
  EXPECT_EQ(KivGetCharacterHelp(0), help1_);
  EXPECT_EQ(KivGetCharacterHelp(1), nullptr);
  // The nearest indexes on either side of the two valid parts, 0 and 1.
  for (const int outside : {-1, 2}) {
    EXPECT_EQ(KivGetCharacterPhrasePart(outside), nullptr) << outside;
    EXPECT_EQ(KivGetCharacterPhoneticPart(outside), nullptr) << outside;
    EXPECT_EQ(KivGetCharacterTranslationPart(outside), nullptr) << outside;
    EXPECT_EQ(KivGetCharacterAudioPart(outside), nullptr) << outside;
    EXPECT_EQ(KivGetCharacterHelp(outside), nullptr) << outside;
  }
}

// The first index counts the responses of ci1, "u1 u2 end". Index 2 is a valid response without a
// player phrase, while 3 and -1 lie outside the list; the result is null in each case.
TEST_F(PhraseParts, AnswerAudioIsFoundForPlayerPhrasesButNotForEnd) {
  EXPECT_EQ(KivGetPlayerAudio(0), nullptr);  // a3 names no clip
  EXPECT_EQ(KivGetPlayerAudioPart(0, 0), nullptr);
  EXPECT_EQ(KivGetPlayerAudioPart(0, 1), clip4_);
  EXPECT_EQ(KivGetPlayerAudioPart(0, 2), nullptr);
  EXPECT_EQ(KivGetPlayerAudio(2), nullptr);  // "end"
  EXPECT_EQ(KivGetPlayerAudio(3), nullptr);
  EXPECT_EQ(KivGetPlayerAudio(-1), nullptr);
}

// Setting the key to "end" leaves the character selected but without a phrase, so the action is
// "root" again although ci1 has "wave".
TEST_F(PhraseParts, AfterEndThereIsNoCurrentPhrase) {
  char end[] = "end";
  KivSetCharacterPhrase(end);
  EXPECT_EQ(KivGetCharacterPhrase(), nullptr);
  EXPECT_STREQ(KivGetCharacterAction(), "root");
  EXPECT_EQ(KivGetCharacterAudio(), nullptr);
  EXPECT_EQ(KivGetPlayerAudio(0), nullptr);
}

// The number picks a response of the current phrase: 0 at ci1 is u1, which leads to c1. An index
// without a response leaves the key alone, and "end" returns to the initiator.
TEST(SetCharacterPhrase, AnAnswerMovesToItsReplyAndEndBackToTheInitiator) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  KivSetCharacterPhrase(0);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c1");
  KivSetCharacterPhrase(1);  // c1 has one response only
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c1");
  KivLastPhraseKey();
  KivSetCharacterPhrase(2);  // "end" at ci1
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
  // Stepping back left the cursor on ci1, so c1 was dropped before ci1 was pushed again.
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});
  // Choosing an answer by its index does not count as an attempt at saying it.
  EXPECT_EQ(pedro.character()->getPlayerPhrase("pedro-u1")->getAttempts(), 0);
}

// The key form does not check that the phrase can be reached from the current one, and a null key
// is ignored.
TEST(SetCharacterPhrase, TheKeyFormSetsAnyKeyWithoutTheHistory) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  char key[] = "pedro-c3";
  KivSetCharacterPhrase(key);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c3");
  KivSetCharacterPhrase(static_cast<char*>(nullptr));
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-c3");
  EXPECT_EQ(historyOf(pedro.character()), Strings{"pedro-ci1"});
}

// The lock stops both forms from changing the key, but the answer form still records the reply c1
// in the history, so key and last entry differ afterwards.
TEST(SetCharacterPhrase, WhileLockedTheKeyStaysButTheAnswerForm) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  KivTogglePhraseKeyLock();
  char key[] = "pedro-c3";
  KivSetCharacterPhrase(key);
  KivSetCharacterPhrase(0);
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
  EXPECT_EQ(historyOf(pedro.character()), (Strings{"pedro-ci1", "pedro-c1"}));
}

// The code is read at a fixed offset, the length of the current character's name plus the hyphen.
// For "pedro" that is index 6, so "maria-ci7" is classified too, and labels that end before a code
// give 0.
TEST(LabelType, TheCodeAfterTheNameLengthNamesTheKind) {
  Greeting pedro;
  KivSetCharacter(pedro.character());
  const std::pair<const char*, int> cases[] = {
      {"pedro-ci2", 1}, {"pedro-ce1", 2}, {"pedro-u4", 0},
      {"maria-ci7", 1},  // another name of the same length
      {"pedro-", 0},    {"pedro", 0},     {"", 0},
  };
  for (const auto& [label, type] : cases) EXPECT_EQ(static_cast<int>(KivGetLabelType(label)), type) << label;
  EXPECT_EQ(static_cast<int>(KivGetLabelType(nullptr)), 0);
}

// A synonym is looked up by its bare label, without the "pedro-" prefix that dialog phrases carry.
TEST(Synonym, FoundUnderItsLabel) {
  Greeting pedro;
  KivPhrase synonym;
  std::string code = "s1";
  synonym.setLabel(code.data());
  synonym.setSpeakerType(code.data());
  pedro.character()->addPhrase(&synonym);
  KivSetCharacter(pedro.character());
  char label[] = "s1";
  EXPECT_EQ(KivGetSynonym(label), &synonym);
  char other[] = "s2";
  EXPECT_EQ(KivGetSynonym(other), nullptr);
}

// Toggling gives the level plus one, modulo 3: 7 becomes 8 % 3 = 2, and 5 becomes 0. The first
// line needs state that is fresh for this test, since another test here sets the level to 4.
TEST(DisplayLevel, TogglingCyclesFromTheInitialSevenAndRaisesTheRedrawFlag) {
  EXPECT_EQ(KivGetDialogDisplayLevel(), 7);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 2);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 0);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 1);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 2);
  KivSetDialogDisplayLevel(5);
  EXPECT_EQ(KivGetDialogDisplayLevel(), 5);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 0);
  KivSetDialogDisplayLevel(-5);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), -1);  // the remainder keeps the sign
  // 2147483648 modulo 3 is 2, a result that has to be reached without forming that sum in an int.
  KivSetDialogDisplayLevel(2147483647);
  EXPECT_EQ(KivToggleDialogDisplayLevel(), 2);  // no overflow at the top

  Greeting pedro;
  KivSetCharacter(pedro.character());
  // The first pass sets the level and the second toggles it. The flag is cleared before each, so
  // each call has to raise it by itself.
  for (int call = 0; call < 2; ++call) {
    KivSetUpdateVoiceBox(false);
    if (call == 0)
      KivSetDialogDisplayLevel(1);
    else
      KivToggleDialogDisplayLevel();
    EXPECT_TRUE(KivGetUpdateVoiceBox()) << call;
  }
  // Clearing through the library reaches the flag of the current character, which is why a
  // selection was needed for this half.
  KivSetUpdateVoiceBox(false);
  EXPECT_FALSE(pedro.character()->getUpdateVoiceBox());
}

}  // namespace
