// Stepping through the word list in sequence, past the words the filters hide, and naming
// the current word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivApi/vocabulary.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/word_list_state.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::PhraseData;
using testing::ElementsAre;

// A missing word becomes readable text, so it can be compared and printed like the others; a
// std::string must not be built from null.
std::string text(const KivWord* word) { return word != nullptr ? word->get() : "(null)"; }

// Three characters: ana says "uno dos", luis "tres", pedro "cuatro" and "uno"; uno is a noun,
// dos a verb, the rest have no help entry (other).
class Stepping : public testing::Test {
 protected:
  // Five parts give four words, because pedro's "uno" is the one ana already has. That word
  // therefore belongs to slots 0 and 2, which the filter tests rely on.
  void SetUp() override {
    KivCharacter* ana = dialogs_.character("ana");
    KivCharacter* luis = dialogs_.character("luis");
    KivCharacter* pedro = dialogs_.character("pedro");
    dialogs_.help(ana, "h1", "noun", "one");
    dialogs_.help(ana, "h2", "verb", "two");
    PhraseData help;
    help.help = "h1 h2";
    dialogs_.phrase(ana, "c1", "uno|dos", help);
    dialogs_.phrase(luis, "c1", "tres");
    dialogs_.phrase(pedro, "c1", "cuatro|uno");
    // A fatal failure in SetUp keeps the test body from running, so no test steps through a list
    // of another shape.
    ASSERT_EQ(KivCreateWordList(), 4);
    ASSERT_THAT(kiv::test::wordKeys(), ElementsAre("uno", "dos", "tres", "cuatro"));
  }

  // Each call moves the library's own position, so a second call to this helper goes on from where
  // the first one stopped.
  static std::vector<std::string> steps(KivWord* (*step)(), int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(text(step()));
    return words;
  }

  Dialogs dialogs_;
};

// The first step already leaves the first word, so a caller that wants to show every word has to
// begin with KivCurrentWord.
TEST_F(Stepping, TheBuildStandsOnTheFirstWordAndNextStepsToTheSecond) {
  EXPECT_EQ(text(KivCurrentWord()), "uno");
  EXPECT_EQ(text(KivNextWord()), "dos");
  EXPECT_EQ(text(KivCurrentWord()), "dos");
}

// Five steps from "uno" pass the end once and stop on "dos"; the three steps back start from there
// and pass the beginning after "uno".
TEST_F(Stepping, NextWrapsFromTheLastWordToTheFirstAndPreviousTheOtherWay) {
  EXPECT_THAT(steps(KivNextWord, 5), ElementsAre("dos", "tres", "cuatro", "uno", "dos"));
  EXPECT_THAT(steps(KivPreviousWord, 3), ElementsAre("uno", "cuatro", "tres"));
}

TEST_F(Stepping, ACharacterWhoseFilterIsOffHidesTheWordsOnlyItHas) {
  // One visible character is enough to show a word. Going on from "uno", the step back passes the
  // hidden "cuatro" and lands on "tres".
  KivSetCharacterFilter(2, false);  // pedro: cuatro goes, uno stays through ana
  EXPECT_THAT(steps(KivNextWord, 4), ElementsAre("dos", "tres", "uno", "dos"));
  EXPECT_THAT(steps(KivPreviousWord, 2), ElementsAre("uno", "tres"));
  EXPECT_TRUE(KivIsWordFiltered(kiv::test::word("cuatro")));
  EXPECT_FALSE(KivIsWordFiltered(kiv::test::word("uno")));
}

// "tres" and "cuatro" have no help entry and so count as Other, which leaves "uno" and "dos".
TEST_F(Stepping, APartOfSpeechTakenOutOfTheFilterHidesItsWords) {
  KivSetPartOfSpeechFilter(KivPartOfSpeechFilter::Other, false);
  EXPECT_THAT(steps(KivNextWord, 3), ElementsAre("dos", "uno", "dos"));
  // Several parts of speech can be changed in one call. With these two gone as well, the step has
  // to give up instead of circling for ever.
  KivSetPartOfSpeechFilter(KivPartOfSpeechFilter::Noun | KivPartOfSpeechFilter::Verb, false);
  EXPECT_EQ(KivNextWord(), nullptr);
}

TEST_F(Stepping, WithEveryFilterOffThereIsNoWordAndThenNoCurrentWord) {
  for (int i = 0; i < 3; ++i) KivSetCharacterFilter(i, false);
  EXPECT_EQ(KivNextWord(), nullptr);
  // A step that finds nothing also gives up the position, so the word shown before is not current
  // any more.
  EXPECT_EQ(KivCurrentWord(), nullptr);
  EXPECT_EQ(KivPreviousWord(), nullptr);
  EXPECT_EQ(KivCurrentWord(), nullptr);
  KivSetCharacterFilter(1, true);
  // The search begins at the first word and still obeys the filters: "uno" and "dos" are ana's and
  // pedro's, whose filters are off, so "tres" is found.
  EXPECT_EQ(text(KivNextWord()), "tres") << "stepping starts again from the first word";
}

// Changing a filter does not move the position; only the next step does, and it passes "dos",
// which only ana has.
TEST_F(Stepping, TheCurrentWordIsShownEvenWhenHidden) {
  KivSetCharacterFilter(0, false);
  KivSetCharacterFilter(2, false);
  EXPECT_EQ(text(KivCurrentWord()), "uno");
  EXPECT_EQ(text(KivNextWord()), "tres");
}

TEST_F(Stepping, SettingTheCurrentWordFindsItWhateverItsCase) {
  EXPECT_TRUE(KivSetCurrentWord("TRES"));
  EXPECT_EQ(text(KivCurrentWord()), "tres");
  // Naming a word moves the position itself, so stepping goes on from "tres" and not from the word
  // before.
  EXPECT_EQ(text(KivNextWord()), "cuatro");
  // The filters play no part.
  KivSetCharacterFilter(1, false);
  EXPECT_TRUE(KivSetCurrentWord("tres"));
  EXPECT_EQ(text(KivCurrentWord()), "tres");
}

TEST_F(Stepping, AWordNotInTheListGoesBackToTheFirst) {
  KivNextWord();
  KivNextWord();
  // One character more than the 63 a word can have.
  const std::string tooLong(64, 'a');
  // The cast gives the null the same type as the other names, without which the list in braces has
  // no single element type.
  for (const char* name : {"cinco", "", tooLong.c_str(), static_cast<const char*>(nullptr)}) {
    // The list is moved off its first word before each try, otherwise the return to "uno" could
    // not be seen.
    ASSERT_TRUE(KivSetCurrentWord("tres"));
    EXPECT_FALSE(KivSetCurrentWord(name));
    EXPECT_EQ(text(KivCurrentWord()), "uno");
  }
}

// The steps taken before the clear leave no trace: the new list stands on its first word and not
// on "tres".
TEST_F(Stepping, AClearedListHasNoWordsUntilBuiltAgain) {
  KivNextWord();
  KivClearWordList();
  EXPECT_EQ(KivNextWord(), nullptr);
  EXPECT_EQ(KivPreviousWord(), nullptr);
  EXPECT_EQ(KivCurrentWord(), nullptr);
  EXPECT_FALSE(KivSetCurrentWord("uno"));
  EXPECT_EQ(KivCreateWordList(), 4);
  EXPECT_EQ(text(KivCurrentWord()), "uno");
}

TEST_F(Stepping, AnEmptySlotCountsAsAFilterThatIsOff) {
  kiv::state().characters[1] = nullptr;
  EXPECT_TRUE(KivIsWordFiltered(kiv::test::word("tres")));
  // Setting the filter of an empty slot must neither fail nor be remembered as on.
  KivSetCharacterFilter(1, true);  // nothing to set
  EXPECT_TRUE(KivIsWordFiltered(kiv::test::word("tres")));
  // A null word counts as filtered, so callers may pass a lookup that found nothing.
  EXPECT_TRUE(KivIsWordFiltered(nullptr));
}

struct FilterCase {
  int before;
  KivPartOfSpeechFilter bits;
  bool on;
  int after;
};

class PartOfSpeechFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(PartOfSpeechFilter, SetsAbsentBitsAndFlipsPresentOnes) {
  const FilterCase& c = GetParam();
  // The value is written straight into the state, so each row starts from exactly its own bits.
  kiv::state().partOfSpeechFilter = c.before;
  KivSetPartOfSpeechFilter(c.bits, c.on);
  EXPECT_EQ(KivGetPartOfSpeechFilter(), c.after);
}

using P = KivPartOfSpeechFilter;
// The rows show Noun as 1 and Verb as 2. Turning a set of bits on works only if none of them is
// present: 60 with both gives 63, but 62 already has Verb and stays 62. Turning off flips the
// whole set once one bit is present, so 62 with both loses Verb and gains Noun, giving 61.
INSTANTIATE_TEST_SUITE_P(
    Table, PartOfSpeechFilter,
    testing::Values(FilterCase{63, P::Noun, false, 62}, FilterCase{62, P::Noun, false, 62},
                    FilterCase{62, P::Noun, true, 63}, FilterCase{63, P::Noun, true, 63},
                    FilterCase{62, P::Noun | P::Verb, true, 62}, FilterCase{60, P::Noun | P::Verb, true, 63},
                    FilterCase{62, P::Noun | P::Verb, false, 61}, FilterCase{0, P::Other, false, 0}));

TEST(SteppingWithoutWords, EveryStepFindsNothing) {
  // Random order is chosen because it would have to draw from zero words here.
  KivSetSortOrder(KivSortOrder::Random);
  EXPECT_EQ(KivNextWord(), nullptr);
  EXPECT_EQ(KivPreviousWord(), nullptr);
  EXPECT_EQ(KivCurrentWord(), nullptr);
  EXPECT_FALSE(KivSetCurrentWord("uno"));
}

}  // namespace
