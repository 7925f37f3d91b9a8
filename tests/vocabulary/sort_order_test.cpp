// Sort orders: alphabetical and random on sorted words, dialog order as the words were met;
// random order with its history of the last 500 draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kivApi/vocabulary.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/word_list_state.h"
#include "vocabulary/word_order.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::wordKeys;
using kiv::vocabulary::kHistorySize;
using kiv::vocabulary::wordListState;
using testing::ElementsAre;

// A null word becomes a readable text, so a failed comparison prints a mismatch instead of
// crashing the test.
std::string text(const KivWord* word) { return word != nullptr ? word->get() : "(null)"; }

// aFirst is the answer expected when asking whether a comes before b; false also covers texts that
// rank equal.
struct OrderCase {
  const char* a;
  const char* b;
  bool aFirst;
};

class AlphabeticalOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(AlphabeticalOrder, FoldsAToZAndComparesOtherBytesByValue) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(kiv::vocabulary::wordTextBefore(c.a, c.b), c.aFirst) << c.a << " / " << c.b;
}

// Casa sorts after barco, although the byte C is smaller than b, so case is folded before
// comparing. CASA and casa give false both ways, which makes them equal, as a sort's comparison
// must allow. The underscore (0x5F) comes before a (0x61) but would come after A (0x41), so the
// folding is to lower case. The accented \xF3 is compared as the byte 0xF3 and so follows o
// (0x6F).
INSTANTIATE_TEST_SUITE_P(Table, AlphabeticalOrder,
                         testing::Values(OrderCase{"adios", "adi\xF3s", true},
                                         OrderCase{"adi\xF3s", "adios", false},
                                         OrderCase{"casa", "casas", true}, OrderCase{"casas", "casa", false},
                                         OrderCase{"Casa", "barco", false}, OrderCase{"barco", "Casa", true},
                                         OrderCase{"CASA", "casa", false}, OrderCase{"casa", "CASA", false},
                                         OrderCase{"z", "\xE1rbol", true}, OrderCase{"", "a", true},
                                         OrderCase{"a b", "ab", true}, OrderCase{"_", "a", true}));

class SortOrder : public testing::Test {
 protected:
  void SetUp() override {
    KivCharacter* pedro = dialogs_.character("pedro");
    // The parts between the bars become five separate words, given out of alphabetical order so
    // that each sort order shows.
    dialogs_.phrase(pedro, "c1", "zapato|adi\xF3s|casa|adios|bueno");
    ASSERT_EQ(KivCreateWordList(), 5);
  }

  Dialogs dialogs_;
};

TEST_F(SortOrder, AlphabeticalAndRandomSortTheWordsAndDialogOrderTakesThemAsMet) {
  KivSetSortOrder(KivSortOrder::Alphabetical);
  EXPECT_THAT(wordKeys(), ElementsAre("adios", "adi\xF3s", "bueno", "casa", "zapato"));
  EXPECT_EQ(KivGetSortOrder(), KivSortOrder::Alphabetical);
  KivSetSortOrder(KivSortOrder::DialogOrder);
  EXPECT_THAT(wordKeys(), ElementsAre("zapato", "adi\xF3s", "casa", "adios", "bueno"));
  KivSetSortOrder(KivSortOrder::Random);
  // Random order keeps the keys sorted; chance enters only when stepping, through the index that
  // is drawn.
  EXPECT_THAT(wordKeys(), ElementsAre("adios", "adi\xF3s", "bueno", "casa", "zapato"));
  EXPECT_EQ(KivGetSortOrder(), KivSortOrder::Random);
}

TEST_F(SortOrder, AlphabeticalStepsInSortedOrder) {
  KivSetSortOrder(KivSortOrder::Alphabetical);
  // The build leaves index 0 current and the new order keeps it, so the first step lands on the
  // second sorted word.
  EXPECT_EQ(text(KivNextWord()), "adi\xF3s");
  EXPECT_EQ(text(KivNextWord()), "bueno");
  EXPECT_EQ(text(KivPreviousWord()), "adi\xF3s");
}

TEST_F(SortOrder, ANewOrderKeepsTheIndexSoTheCurrentWordIsTheOneNowThere) {
  ASSERT_TRUE(KivSetCurrentWord("casa"));  // index 2 as met
  KivSetSortOrder(KivSortOrder::Alphabetical);
  // Once sorted, casa has moved to index 3 and bueno holds index 2.
  EXPECT_EQ(text(KivCurrentWord()), "bueno");
}

TEST_F(SortOrder, AValueOutsideTheOrdersChangesNothing) {
  KivSetSortOrder(KivSortOrder::Alphabetical);
  // Neither the stored order nor the sequence of the keys may change for a value that is no order.
  KivSetSortOrder(static_cast<KivSortOrder>(7));
  EXPECT_EQ(KivGetSortOrder(), KivSortOrder::Alphabetical);
  EXPECT_THAT(wordKeys(), ElementsAre("adios", "adi\xF3s", "bueno", "casa", "zapato"));
}

// Random order on a list of 40 words (w100 to w139), with the generator seeded for repeatable draws.
class RandomOrder : public testing::Test {
 protected:
  void SetUp() override {
    KivCharacter* pedro = dialogs_.character("pedro");
    // A phrase has at most 32 parts: two of 20.
    for (int phrase = 0; phrase < 2; ++phrase) {
      std::string parts;
      // The numbers run from 100 to 119 and then from 120 to 139. All have three digits, so
      // sorting them as text keeps them in number order, and the key at index i is w(100 + i).
      for (int i = 0; i < 20; ++i) parts += (i > 0 ? "|w" : "w") + std::to_string(100 + 20 * phrase + i);
      dialogs_.phrase(pedro, "c" + std::to_string(phrase + 1), parts.c_str());
    }
    ASSERT_EQ(KivCreateWordList(), 40);
    KivSetSortOrder(KivSortOrder::Random);
    // Seeding comes last, so nothing done while building the list can shift the draws the tests
    // rely on.
    std::srand(7);
  }

  // The words the next draws of the generator name, without drawing them.
  static std::vector<std::string> upcomingDraws(int count) {
    // Repeats the draw that a step is expected to make, rand() modulo the 40 words, and then seeds
    // again so the real steps get the same numbers. Call it after the list is sorted and before
    // the first step, or the sequences no longer match.
    std::srand(7);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(kiv::state().wordKeys[std::rand() % 40]);
    std::srand(7);
    return words;
  }

  Dialogs dialogs_;
};

TEST_F(RandomOrder, StepsReplayTheHistoryAndDrawOnlyAtItsNewestEnd) {
  // Three draws are foretold but five forward and backward steps come before the third is used, so
  // a replay that touched the generator would show.
  const std::vector<std::string> draws = upcomingDraws(3);
  EXPECT_EQ(text(KivNextWord()), draws[0]);
  EXPECT_EQ(text(KivNextWord()), draws[1]);
  EXPECT_EQ(text(KivPreviousWord()), draws[0]);
  EXPECT_EQ(text(KivPreviousWord()), draws[0]) << "the oldest entry comes back";
  EXPECT_EQ(text(KivNextWord()), draws[1]) << "replayed, not drawn";
  // Had the replay drawn, this would be a fourth draw.
  EXPECT_EQ(text(KivNextWord()), draws[2]);
}

TEST_F(RandomOrder, PreviousBeforeAnyDrawStaysOnTheCurrentWord) {
  ASSERT_TRUE(KivSetCurrentWord("w105"));
  EXPECT_EQ(text(KivPreviousWord()), "w105");
  // Position and start are both -1 while the history is empty; a step back must not create an
  // entry.
  EXPECT_EQ(wordListState().historyPosition, -1);
  EXPECT_EQ(wordListState().historyStart, -1);
}

TEST_F(RandomOrder, AHiddenDrawLeadsToTheNextAdmittedWordAndTheHistoryKeepsTheDraw) {
  const std::vector<std::string> draws = upcomingDraws(1);
  KivWord* drawn = kiv::test::word(draws[0].c_str());
  // Hide the drawn word by its part of speech alone: give it a noun's bit and leave nouns out.
  drawn->setPartOfSpeechType("noun");
  // Leaving nouns out hides the drawn word, while the other words stay admitted.
  KivSetPartOfSpeechFilter(KivPartOfSpeechFilter::Noun, false);
  const int drawnIndex = std::stoi(draws[0].substr(1)) - 100;  // the sorted keys are w100..w139
  // The search goes on from the drawn index and wraps at the end: a draw of 39 gives (39 + 1) % 40
  // = 0, so w100.
  EXPECT_EQ(text(KivNextWord()), "w" + std::to_string(100 + (drawnIndex + 1) % 40));
  // The history stores the index that was drawn, not that of the word shown in its place.
  EXPECT_EQ(wordListState().randomHistory[0], drawnIndex);
}

TEST_F(RandomOrder, TheHistoryKeepsTheLast500DrawsAndGoesOnDrawingAtItsNewestEnd) {
  std::vector<int> drawn;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NE(KivNextWord(), nullptr);
    // No word is hidden here, so the current index is the drawn one and can be recorded as such.
    drawn.push_back(wordListState().currentWordIndex);
  }
  const auto& list = wordListState();
  // The history is a ring of 500 slots and draw i goes to slot i % 500. After 1000 draws the
  // newest is in slot 499, and slot 0 holds draw 500, the oldest one kept.
  EXPECT_EQ(list.historyPosition, 499);
  EXPECT_EQ(list.historyStart, 0);
  for (int i = 0; i < kHistorySize; ++i) EXPECT_EQ(list.randomHistory[i], drawn[500 + i]) << i;

  // 499 steps back reach the oldest of the 500; there stepping back stays.
  for (int i = 0; i < 499; ++i) KivPreviousWord();
  EXPECT_EQ(list.historyPosition, 0);
  EXPECT_EQ(list.currentWordIndex, drawn[500]);
  KivPreviousWord();
  EXPECT_EQ(list.historyPosition, 0);
  EXPECT_EQ(list.currentWordIndex, drawn[500]);

  // Forward again replays all of them, then draws anew over the oldest entry.
  for (int i = 1; i < kHistorySize; ++i) {
    KivNextWord();
    ASSERT_EQ(list.currentWordIndex, drawn[500 + i]) << i;
  }
  // The replay ended at the newest entry in slot 499, so this step draws. It wraps to slot 0, and
  // the start moves on to slot 1.
  KivNextWord();
  EXPECT_EQ(list.historyPosition, 0);
  EXPECT_EQ(list.historyStart, 1) << "the oldest entry was overwritten";
  KivNextWord();
  EXPECT_EQ(list.historyPosition, 1);
  EXPECT_EQ(list.historyStart, 2);
  // From slot 1 the steps back pass slot 0 and wrap to 499. 499 steps end at 1 - 499 + 500 = 2,
  // where the oldest entry now is.
  for (int i = 0; i < 499; ++i) KivPreviousWord();
  EXPECT_EQ(list.historyPosition, 2) << "the oldest entry now sits after the newest";
}

TEST_F(RandomOrder, BuildingAndClearingEmptyTheHistory) {
  KivNextWord();
  KivNextWord();
  KivClearWordList();
  EXPECT_EQ(wordListState().historyStart, -1);
  EXPECT_EQ(wordListState().historyPosition, -1);
  EXPECT_EQ(wordListState().randomHistory[0], -1);
  // Clearing the list leaves the characters in place, so the same 40 words are found again.
  EXPECT_EQ(KivCreateWordList(), 40);
  // Slot 1 held the second draw before the clear, so this shows that the rebuilt list starts
  // without old entries.
  EXPECT_EQ(wordListState().randomHistory[1], -1);
  EXPECT_EQ(wordListState().currentWordIndex, 0);
}

TEST_F(RandomOrder, ANewSortOrderKeepsTheHistory) {
  KivNextWord();
  const int first = wordListState().randomHistory[0];
  // Choosing an order sorts the words again even if it is the current one, but must leave the
  // draws and the position alone.
  KivSetSortOrder(KivSortOrder::Random);
  EXPECT_EQ(wordListState().randomHistory[0], first);
  EXPECT_EQ(wordListState().historyPosition, 0);
}

TEST_F(RandomOrder, AFailedSetCurrentWordEmptiesTheHistory) {
  KivNextWord();
  // An unknown word is not simply refused: the call also throws away the draws made so far.
  EXPECT_FALSE(KivSetCurrentWord("nada"));
  EXPECT_EQ(wordListState().historyPosition, -1);
  EXPECT_EQ(wordListState().randomHistory[0], -1);
}

}  // namespace
