/*
 * Drives the phrase-key history of KivCharacter: pushes add keys, a cursor steps back and forth
 * over them, and clearing cuts off the tail. The tests compare the whole list, the entry under the
 * cursor and the error flag after each sequence. They share one well-formedness check, which the
 * last test repeats after every step of a long pseudo-random walk. Stepping changes state, so the
 * order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_fixture.h"

namespace {

using kiv::test::historyOf;
using Entries = std::vector<std::string>;

// The history's own rule: every slot inside the count holds a key, and the cursor stands on
// one of them (or at 0 when the history is empty).
void expectWellFormed(const KivCharacter& character) {
  const int count = character.getPhraseKeyHistoryCount();
  const int cursor = character.getPhraseKeyHistoryCursor();
  // The fatal checks leave this helper when the count is out of range, so the loop below does not
  // run over a nonsensical number of slots.
  ASSERT_GE(count, 0);
  ASSERT_LE(count, KivCharacter::historySize);
  for (int i = 0; i < count; ++i) EXPECT_NE(character.getPhraseKeyHistoryEntry(i), nullptr) << "slot " << i;
  if (count == 0) {
    EXPECT_EQ(cursor, 0);
  } else {
    EXPECT_GE(cursor, 0);
    EXPECT_LT(cursor, count);
  }
}

// Gives each test a fresh character called "ana", the name that the keys in these tests carry as
// their prefix.
class History : public testing::Test {
 protected:
  History() { character.setName("ana"); }

  void push(std::initializer_list<const char*> keys, bool truncate = false) {
    for (const char* key : keys) character.pushPhraseKeyHistory(key, truncate);
  }
  // Stepping moves the cursor and may clear the error flag, so back() and forward() are actions,
  // not plain reads. Null comes back as "(null)" so that it can be compared as a string.
  std::string back() { return text(character.getLastPhraseKeyHistory()); }
  std::string forward() { return text(character.getNextPhraseKeyHistory()); }
  static std::string text(const char* entry) { return entry != nullptr ? entry : "(null)"; }
  // Reads the entry under the cursor without moving it.
  std::string current() {
    return text(character.getPhraseKeyHistoryEntry(character.getPhraseKeyHistoryCursor()));
  }

  KivCharacter character;
};

TEST_F(History, PushingAfterSteppingBackDropsTheLaterEntries) {
  push({"ana-c1", "ana-c2", "ana-c3"});
  EXPECT_EQ(back(), "ana-c2");
  EXPECT_EQ(back(), "ana-c1");
  // The cursor stands on slot 0, so slots 1 and 2 are dropped before the new key goes into slot 1.
  push({"ana-c4"});
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c4"}));
  EXPECT_EQ(current(), "ana-c4");
  // There is nothing after the new entry: the step gives null and leaves the cursor where it was.
  EXPECT_EQ(forward(), "(null)");
  EXPECT_EQ(current(), "ana-c4");
  expectWellFormed(character);
}

TEST_F(History, TruncateComparesWithTheCurrentEntry) {
  // Without truncate the key is compared with the last entry, with it with the current one.
  push({"ana-c1", "ana-c2", "ana-c3"});
  back();
  back();
  // The key equals the entry under the cursor, so it is not added a second time, yet the two later
  // entries are still dropped.
  push({"ana-c1"}, true);
  EXPECT_EQ(historyOf(character), Entries{"ana-c1"});
  push({"ana-c2", "ana-c3"});
  back();
  back();
  // From the same position a different key is added after "ana-c1", again in place of the later
  // entries.
  push({"ana-c4"}, true);
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c4"}));
  expectWellFormed(character);
}

TEST_F(History, TheLastEntryPushedAgainOnlyMovesTheCursorThere) {
  push({"ana-c1", "ana-c2", "ana-c2"});
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c2"}));
  back();
  // The cursor is on "ana-c1", but the key equals the last entry, so nothing is dropped and the
  // cursor just returns to slot 1. Any other key would have cut the list here.
  push({"ana-c2"});
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c2"}));
  EXPECT_EQ(current(), "ana-c2");
  push({"ANA-C2"});  // compared case-sensitively
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c2", "ANA-C2"}));
}

TEST_F(History, AnErrorResponseIsNotRecordedAndSteppingBackReturnsToTheCurrentEntry) {
  push({"ana-c1", "ana-c2", "ana-ce1"});
  EXPECT_EQ(historyOf(character), (Entries{"ana-c1", "ana-c2"}));
  EXPECT_TRUE(character.getIsErrorPhrase());
  // The error response never became an entry, so the cursor is still on "ana-c2". The first step
  // back only leaves the error and shows that entry again; the second one really moves.
  EXPECT_EQ(back(), "ana-c2");
  EXPECT_FALSE(character.getIsErrorPhrase());
  EXPECT_EQ(back(), "ana-c1");
  // Stepping forward clears the flag too.
  push({"ana-ce2"});
  EXPECT_TRUE(character.getIsErrorPhrase());
  // The cursor was on "ana-c1" when the error came. Stepping forward moves on at once, without
  // first returning to the current entry as stepping back does.
  EXPECT_EQ(forward(), "ana-c2");
  EXPECT_FALSE(character.getIsErrorPhrase());
}

// "ana-" ends right after the prefix and the other two keys are shorter still. They must be stored
// like any other key, while a null key is ignored and leaves the count at 3.
TEST_F(History, KeysTooShortForACodeAreRecorded) {
  push({"ana-", "ana", "x"});
  EXPECT_EQ(historyOf(character), (Entries{"ana-", "ana", "x"}));
  EXPECT_FALSE(character.getIsErrorPhrase());
  push({nullptr});
  EXPECT_EQ(character.getPhraseKeyHistoryCount(), 3);
}

// Clearing is also tried with 0 and with -1, the cursor's slot, although no slot is filled; count
// and cursor must both stay at 0.
TEST_F(History, SteppingThroughAnEmptyHistoryGivesNull) {
  EXPECT_EQ(back(), "(null)");
  EXPECT_EQ(forward(), "(null)");
  character.clearPhraseKeyHistory(0);
  character.clearPhraseKeyHistory(-1);
  expectWellFormed(character);
}

TEST_F(History, TruncatingAnEmptyHistoryChangesNothing) {
  // There is no current entry to compare with, so the key is simply recorded as the first one.
  push({"ana-c1"}, true);
  EXPECT_EQ(historyOf(character), Entries{"ana-c1"});
  expectWellFormed(character);

  KivCharacter other;
  other.setName("ana");
  other.pushPhraseKeyHistory("ana-ce1", true);  // an error response: nothing is recorded
  EXPECT_EQ(other.getPhraseKeyHistoryCount(), 0);
  EXPECT_EQ(other.getLastPhraseKeyHistory(), nullptr);
  expectWellFormed(other);
}

// One row of the clearing table. Entries from slot "from" onwards are removed, where -1 stands for
// the cursor's slot; "current" is the entry expected under the cursor afterwards.
struct ClearCase {
  const char* name;
  int stepsBack;  // from the last of five entries
  int from;
  Entries kept;
  const char* current;
};

// The cursor stays put if its entry survives and otherwise moves to the last one kept. Three steps
// back from slot 4 is slot 1, so clearing from 3 leaves it on k1; one step back is slot 3, so
// clearing from 1 moves it to k0. A start of 5, 100 or -7 changes nothing.
TEST_F(History, ClearingKeepsTheCursorOnAKeptEntry) {
  const ClearCase cases[] = {
      {"from 0 empties", 0, 0, {}, "(null)"},
      {"the cursor's slot", 2, -1, {"k0", "k1"}, "k1"},
      {"the cursor's slot at the end", 0, -1, {"k0", "k1", "k2", "k3"}, "k3"},
      {"at the cursor", 2, 2, {"k0", "k1"}, "k1"},
      {"before the cursor", 1, 1, {"k0"}, "k0"},
      {"after the cursor", 3, 3, {"k0", "k1", "k2"}, "k1"},
      {"right after the cursor", 2, 3, {"k0", "k1", "k2"}, "k2"},
      {"the cursor's slot when it is the first", 4, -1, {}, "(null)"},
      {"beyond the entries", 1, 5, {"k0", "k1", "k2", "k3", "k4"}, "k3"},
      {"outside the slots", 1, 100, {"k0", "k1", "k2", "k3", "k4"}, "k3"},
      {"a negative slot", 1, -7, {"k0", "k1", "k2", "k3", "k4"}, "k3"},
  };
  for (const ClearCase& c : cases) {
    // Adds the row's name to failures reported inside expectWellFormed too, which knows nothing of
    // the table.
    SCOPED_TRACE(c.name);
    KivCharacter subject;
    for (const char* key : {"k0", "k1", "k2", "k3", "k4"}) subject.pushPhraseKeyHistory(key, false);
    for (int i = 0; i < c.stepsBack; ++i) subject.getLastPhraseKeyHistory();
    subject.clearPhraseKeyHistory(c.from);
    EXPECT_EQ(historyOf(subject), c.kept);
    const char* cursorEntry = subject.getPhraseKeyHistoryEntry(subject.getPhraseKeyHistoryCursor());
    EXPECT_STREQ(cursorEntry != nullptr ? cursorEntry : "(null)", c.current);
    expectWellFormed(subject);
    // The history goes on from there.
    subject.pushPhraseKeyHistory("next", false);
    // Where the cursor was not on the last entry, the push first drops what follows it, so "next"
    // is last in every row.
    EXPECT_STREQ(subject.getPhraseKeyHistoryEntry(subject.getPhraseKeyHistoryCount() - 1), "next");
    expectWellFormed(subject);
  }
}

TEST_F(History, AFullHistoryDropsItsOldestEntryToMakeRoom) {
  for (int i = 0; i < KivCharacter::historySize; ++i) {
    character.pushPhraseKeyHistory(("k" + std::to_string(i)).c_str(), false);
  }
  ASSERT_EQ(character.getPhraseKeyHistoryCount(), 100);
  EXPECT_EQ(forward(), "k99");  // the last slot: nothing moves
  // With k0 to k99 filling the 100 slots, two more keys push out k0 and k1: slot 0 now holds k2
  // and the cursor stays on slot 99.
  push({"k100", "k101"});
  EXPECT_EQ(character.getPhraseKeyHistoryCount(), 100);
  EXPECT_STREQ(character.getPhraseKeyHistoryEntry(0), "k2");
  EXPECT_STREQ(character.getPhraseKeyHistoryEntry(99), "k101");
  EXPECT_EQ(character.getPhraseKeyHistoryCursor(), 99);
  EXPECT_EQ(back(), "k100");
  expectWellFormed(character);
  // The step above left the cursor on slot 98, so 98 more reach slot 0. One further step stays
  // there and gives k2 again.
  for (int i = 0; i < 98; ++i) back();
  EXPECT_EQ(current(), "k2");
  EXPECT_EQ(back(), "k2");
}

TEST_F(History, StepsFollowTheCursorThroughTheEntries) {
  push({"ana-c1", "ana-c2", "ana-c3"});
  EXPECT_EQ(back(), "ana-c2");
  EXPECT_EQ(back(), "ana-c1");
  // The two ends differ: stepping back from the first entry returns that entry again, stepping
  // forward from the last one returns null.
  EXPECT_EQ(back(), "ana-c1");
  EXPECT_EQ(forward(), "ana-c2");
  EXPECT_EQ(forward(), "ana-c3");
  EXPECT_EQ(forward(), "(null)");
  EXPECT_EQ(current(), "ana-c3");
}

TEST(HistoryInvariant, HoldsThroughAnyMixOfOperations) {
  // A fixed pseudo-random walk over every history operation, with few distinct keys so that
  // repeats, error responses and a full history all occur.
  KivCharacter character;
  character.setName("ana");
  // The constant seed lets a failing step be reached again by running the test once more.
  unsigned int state = 20240601U;
  // A linear congruential generator whose unsigned arithmetic wraps by definition. The result
  // comes from the upper bits, as the low bits of such a generator repeat after short periods; it
  // lies in 0 to bound - 1.
  auto next = [&state](unsigned int bound) {
    state = state * 1103515245U + 12345U;
    return (state >> 16) % bound;
  };
  for (int step = 0; step < 20000; ++step) {
    switch (next(6)) {
      case 0:
      case 1: {
        const std::string key = (next(10) == 0 ? "ana-ce" : "ana-c") + std::to_string(next(150));
        character.pushPhraseKeyHistory(key.c_str(), next(2) == 0);
        break;
      }
      case 2:
        character.getLastPhraseKeyHistory();
        break;
      case 3:
        character.getNextPhraseKeyHistory();
        break;
      case 4:
        // The argument runs from -2 to 101: an ignored negative, the cursor's slot, each real slot
        // and two beyond the end. The cast comes before the subtraction, which would wrap in
        // unsigned arithmetic. Clearing just one time in eight gives the history a chance to fill
        // up.
        if (next(8) == 0) character.clearPhraseKeyHistory(static_cast<int>(next(104)) - 2);
        break;
      default:
        // Thirty consecutive keys at a time bring the history to its 100 slots, so that dropping
        // the oldest entry is exercised as well.
        for (int i = 0; i < 30; ++i)
          character.pushPhraseKeyHistory(("ana-c" + std::to_string(step + i)).c_str(), false);
        break;
    }
    expectWellFormed(character);
    // A fatal check inside expectWellFormed returns only from that helper. The walk has to stop
    // here, at the first broken step, and name it.
    if (testing::Test::HasFailure()) FAIL() << "after step " << step;
  }
}

}  // namespace
