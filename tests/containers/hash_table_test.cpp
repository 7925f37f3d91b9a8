/*
 * Checks the hash table from the outside: how text and number keys match, how insertion order is
 * kept, when the bucket array grows and who destroys an item. Tests hand heap items to a table and
 * count destructor calls to see where ownership ends; an item whose add is refused stays with the
 * caller. The helpers read the key list and walk the links both ways, so one order check covers
 * both link directions and the count. A separate hash function supplies the expected hashes, and
 * the closing test replays random operations against a plain vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kivApi/hash_table.h"

namespace {

// An item that reports its destruction, so tests can see who destroyed what.
class CountedItem : public KivHashTableItem {
 public:
  // The counter is borrowed, not owned. With the default null pointer the item counts nothing, for
  // tests that do not ask who destroyed it.
  explicit CountedItem(int* destroyed = nullptr, int value = 0) : destroyed_(destroyed), value_(value) {}
  ~CountedItem() override {
    // The override makes a delete through a base pointer land here, which is how destruction by
    // the table gets counted.
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  // A copy would report to the same counter, so one added item could be counted twice.
  CountedItem(const CountedItem&) = delete;
  CountedItem& operator=(const CountedItem&) = delete;
  int value() const { return value_; }

 private:
  int* destroyed_;
  int value_;
};

// The key texts of Keys(), released as the caller must.
std::vector<std::string> keysOf(const KivHashTable& table) {
  // The array and each text in it are separate allocations, all released with free. The length of
  // the array is Count(), so the table must not change before the loop ends.
  char** keys = table.Keys();
  // A fatal gtest assertion is allowed only in a function returning void, so this one records the
  // failure and the null check below does the leaving.
  EXPECT_NE(keys, nullptr);
  std::vector<std::string> result;
  if (keys == nullptr) return result;
  for (int i = 0; i < table.Count(); ++i) {
    result.emplace_back(keys[i]);
    std::free(keys[i]);
  }
  std::free(keys);
  return result;
}

// The keys walked with First/Next, and checked against Last/Prev walked backwards.
std::vector<std::string> orderOf(const KivHashTable& table) {
  std::vector<std::string> forward;
  for (KivHashTableItem* item = table.First(); item != nullptr; item = table.Next(item))
    forward.emplace_back(item->key);
  std::vector<std::string> backward;
  for (KivHashTableItem* item = table.Last(); item != nullptr; item = table.Prev(item))
    backward.emplace_back(item->key);
  // A change that repairs the next links but forgets a prev link gives a correct forward walk;
  // comparing it with the reversed backward walk exposes the damage.
  EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), forward);
  EXPECT_EQ(static_cast<int>(forward.size()), table.Count());
  return forward;
}

// Works out the expected hash independently of the table. "ABC" folds to 97, 98, 99 and gives 97,
// then 97 * 33 + 98 = 3299, then 3299 * 33 + 99 = 108966. Unsigned arithmetic wraps modulo 2^32 on
// longer texts, and the wrapped value is the expected one.
unsigned int referenceHash(const std::string& text) {
  unsigned int hash = 0;
  // The byte must be unsigned: read as a signed char, 0xC1 would add -63 instead of 193.
  for (const unsigned char byte : text) hash = hash * 33u + (byte >= 'A' && byte <= 'Z' ? byte + 32u : byte);
  return hash;
}

TEST(HashTable, StartsEmptyWithTenThousandAndSevenBuckets) {
  KivHashTable table;
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.BucketCount(), 10007);
  EXPECT_EQ(table.First(), nullptr);
  EXPECT_EQ(table.Last(), nullptr);
  EXPECT_EQ(table.Lookup("anything"), nullptr);
  // The suffix selects the number overload. A plain 0 also converts to a null text pointer, which
  // would make the call ambiguous.
  EXPECT_EQ(table.Lookup(0u), nullptr);
  EXPECT_TRUE(keysOf(table).empty()) << "an empty table gives an array of no entries";
  // A table never added to has made no bucket array yet; everything still answers.
  EXPECT_FALSE(table.Remove("anything", true));
  EXPECT_FALSE(table.Remove(0u, true));
  table.Reset();
  auto* item = new CountedItem;
  ASSERT_TRUE(table.Add("uno", item, false));
  EXPECT_EQ(table.Lookup("uno"), item);
  EXPECT_EQ(table.BucketCount(), 10007);
}

TEST(HashTable, GivenSizeIsUsedAsItIsAndANonPositiveOneMeansTheDefault) {
  EXPECT_EQ(KivHashTable(100).BucketCount(), 100) << "not prime, used unchanged";
  EXPECT_EQ(KivHashTable(1).BucketCount(), 1);
  EXPECT_EQ(KivHashTable(0).BucketCount(), 10007);
  EXPECT_EQ(KivHashTable(-5).BucketCount(), 10007);
}

TEST(HashTable, TextKeysAreStoredUnderTheirCaseFoldedHash) {
  KivHashTable table;
  auto* abc = new CountedItem;
  ASSERT_TRUE(table.Add("ABC", abc, false));
  EXPECT_EQ(abc->hashKey, 108966u);
  EXPECT_STREQ(abc->key, "ABC");
  EXPECT_EQ(table.Lookup(108966u), abc) << "a number finds the text whose hash it is";

  auto* empty = new CountedItem;
  ASSERT_TRUE(table.Add("", empty, false));
  EXPECT_EQ(empty->hashKey, 0u);
  EXPECT_EQ(table.Lookup(""), empty);

  auto* accented = new CountedItem;
  // 0xC1 and 0xE1 are 0x20 apart, the same distance as 'A' and 'a', so folding beyond A-Z would
  // change this hash.
  ASSERT_TRUE(table.Add("\xC1rbol", accented, false));
  EXPECT_EQ(accented->hashKey, referenceHash("\xC1rbol"))
      << "bytes above 127 are taken unsigned and not folded";
  EXPECT_EQ(table.Lookup("\xE1rbol"), nullptr) << "only A-Z fold";
}

// Takes one key of each length from 0 to 70 bytes through add, lookup and removal, which covers
// both sides of the 63-byte cut. The key gains one letter per round.
TEST(HashTable, EveryKeyLengthHashesAndMatchesByTheSameRule) {
  KivHashTable table;
  std::string key;
  for (int length = 0; length <= 70; ++length) {
    auto* item = new CountedItem;
    ASSERT_TRUE(table.Add(key.c_str(), item, false)) << length;
    const std::string kept = key.substr(0, 63);
    EXPECT_EQ(item->hashKey, referenceHash(kept)) << length;
    EXPECT_EQ(std::string(item->key), kept);
    EXPECT_EQ(table.Lookup(key.c_str()), item) << length;
    const std::string longer = key + "!";
    // At length 62 the added '!' is byte 63, still part of the key, so the lookup must miss. At 63
    // it falls behind the cut and the same item is found.
    EXPECT_EQ(table.Lookup(longer.c_str()) == item, length >= 63) << length;
    if (length > 0) {
      std::string lastFlipped = key;
      // Changes the last byte that still counts: at length 70 that is index 62, because a change
      // at index 69 would be cut off and the lookup would succeed. XOR with 0x20 swaps a letter's
      // case, so only the text comparison can tell the keys apart.
      lastFlipped[std::min(length, 63) - 1] ^= 0x20;  // same hash, one letter's case differs
      EXPECT_EQ(table.Lookup(lastFlipped.c_str()), nullptr) << length;
      std::string firstFlipped = key;
      firstFlipped[0] ^= 0x20;
      EXPECT_EQ(table.Lookup(firstFlipped.c_str()), nullptr) << length;
    }
    // Lengths 63 to 70 all keep the same 63 bytes, so an item left in the table would make the
    // next round's add fail.
    EXPECT_TRUE(table.Remove(key.c_str(), true));
    key += static_cast<char>("AbCdEfGhIj"[length % 10]);
  }
}

// Keys are compared, not their hashes: case variants share a hash, and so do "aa" and "b@"
// (97 * 33 + 97 = 98 * 33 + 64). Whether two texts are one key is the table's case rule alone.
TEST(HashTable, TextsThatHashAlikeAreOneKeyOnlyWhenTheTableSaysTheyAreEqual) {
  // The flag caseSensitive configures the table and sameKey is the expected verdict. Both texts of
  // a pair must hash alike, or the case says nothing about comparing texts.
  struct Case {
    const char* first;
    const char* second;
    bool caseSensitive;
    bool sameKey;
  };
  const Case cases[] = {
      {"Hola", "hola", true, false}, {"aa", "b@", true, false},   {"aa", "B@", false, false},
      {"Hola", "hola", false, true}, {"Ana", "ANA", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second + (c.caseSensitive ? " case-sensitive" : ""));
    // Guards the case list itself: a pair with different hashes would pass as two keys without any
    // text being compared.
    ASSERT_EQ(referenceHash(c.first), referenceHash(c.second));
    KivHashTable table(0, c.caseSensitive);
    int destroyed = 0;
    auto* first = new CountedItem(&destroyed, 1);
    ASSERT_TRUE(table.Add(c.first, first, false));

    // A local item, so the table may hold it for a while but must not be the one to destroy it.
    CountedItem refused(&destroyed);
    EXPECT_EQ(table.Add(c.second, &refused, false), !c.sameKey);
    EXPECT_STREQ(refused.key, c.second) << "the text is copied even into a refused item";
    EXPECT_EQ(table.Count(), c.sameKey ? 1 : 2);
    EXPECT_EQ(table.Lookup(c.first), first);
    EXPECT_EQ(table.Lookup(c.second), c.sameKey ? first : &refused);
    if (!c.sameKey) {
      // Replacing or removing one leaves the other alone.
      auto* replacement = new CountedItem(&destroyed, 3);
      // Both items have the same hash, so the replacement has to pick its target by text. The one
      // destruction counted next is that of the first item.
      ASSERT_TRUE(table.Add(c.first, replacement, true));
      EXPECT_EQ(destroyed, 1);
      EXPECT_EQ(table.Lookup(c.second), &refused);
      EXPECT_TRUE(table.Remove(c.first, true));
      EXPECT_EQ(table.Lookup(c.second), &refused);
      EXPECT_EQ(table.Lookup(c.first), nullptr);
      // Passing true here would delete an object that lives on the stack.
      EXPECT_TRUE(table.Remove(c.second, false)) << "the caller's item goes back to it";
    }
    // With two keys, the first item went at the replacement and the replacement at its removal,
    // which makes 2. With one key, the first item is still in the table, so the count is 0.
    EXPECT_EQ(destroyed, c.sameKey ? 0 : 2);
  }
}

// Text hashes and number keys share one key space. Since "abc" hashes to 108966, adding that
// number without replacement meets an existing key, and the local item stays with the test.
TEST(HashTable, ANumberEqualToATextsHashIsTheSameKey) {
  KivHashTable table;
  ASSERT_TRUE(table.Add("abc", new CountedItem, false));
  CountedItem byNumber;
  EXPECT_FALSE(table.Add(108966u, &byNumber, false));
  EXPECT_EQ(table.Count(), 1);
}

TEST(HashTable, CaseInsensitiveTableFindsAnyCase) {
  // The 0 asks for the default bucket count; the second argument turns case sensitivity off.
  KivHashTable table(0, false);
  auto* item = new CountedItem;
  ASSERT_TRUE(table.Add("Hola", item, false));
  EXPECT_EQ(table.Lookup("HOLA"), item);
  EXPECT_EQ(table.Lookup("hola"), item);
  EXPECT_EQ(table.Lookup("hol"), nullptr);
  EXPECT_TRUE(table.Remove("hOLA", true));
  EXPECT_EQ(table.Count(), 0);
}

TEST(HashTable, ReplacingAKeyKeepsItsPlaceInTheOrderAndDestroysTheOldItem) {
  int destroyed = 0;
  KivHashTable table;
  ASSERT_TRUE(table.Add("uno", new CountedItem(&destroyed, 1), false));
  ASSERT_TRUE(table.Add("Hola", new CountedItem(&destroyed, 2), false));
  ASSERT_TRUE(table.Add("tres", new CountedItem(&destroyed, 3), false));

  auto* replacement = new CountedItem(&destroyed, 4);
  ASSERT_TRUE(table.Add("Hola", replacement, true));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(keysOf(table), (std::vector<std::string>{"uno", "Hola", "tres"}));
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"uno", "Hola", "tres"}));
  EXPECT_EQ(table.Lookup("Hola"), replacement);

  // Without regard to case the variant is the same key, and takes the place and the text.
  KivHashTable folding(0, false);
  ASSERT_TRUE(folding.Add("uno", new CountedItem(&destroyed, 5), false));
  ASSERT_TRUE(folding.Add("Hola", new CountedItem(&destroyed, 6), false));
  ASSERT_TRUE(folding.Add("hola", new CountedItem(&destroyed, 7), true));
  // One destruction comes from the first table's replacement and one from item 6 here. The first
  // table is still alive with its three items.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(keysOf(folding), (std::vector<std::string>{"uno", "hola"}));
}

TEST(HashTable, AddingAnItemThatIsAlreadyThereKeepsIt) {
  int destroyed = 0;
  KivHashTable table;
  auto* item = new CountedItem(&destroyed);
  ASSERT_TRUE(table.Add("eins", item, false));
  // Replacing an item with itself must not destroy it, or the table would be left pointing at
  // freed memory.
  EXPECT_TRUE(table.Add("eins", item, true));
  // A refusal does not always leave the item free to delete: this one is still owned by the table.
  EXPECT_FALSE(table.Add("eins", item, false));
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(orderOf(table), std::vector<std::string>{"eins"});
}

TEST(HashTable, NumberKeysCompareNumbersAlone) {
  KivHashTable table;
  auto* five = new CountedItem;
  ASSERT_TRUE(table.Add(5u, five, false));
  EXPECT_STREQ(five->key, "") << "adding by number leaves the text alone";
  auto* big = new CountedItem;
  // The largest key checks that the number stays unsigned; taken as a signed value it would be -1
  // and could give a negative bucket index.
  ASSERT_TRUE(table.Add(UINT_MAX, big, false));
  EXPECT_EQ(table.Lookup(5u), five);
  EXPECT_EQ(table.Lookup(UINT_MAX), big);
  EXPECT_EQ(table.Lookup(6u), nullptr);

  EXPECT_TRUE(table.Remove(5u, true));
  EXPECT_FALSE(table.Remove(5u, true));
  EXPECT_EQ(table.Lookup(5u), nullptr);
  EXPECT_EQ(table.Count(), 1);
}

TEST(HashTable, InsertionOrderNavigationStopsAtBothEnds) {
  KivHashTable table;
  auto* one = new CountedItem;
  auto* two = new CountedItem;
  ASSERT_TRUE(table.Add("one", one, false));
  ASSERT_TRUE(table.Add("two", two, false));
  EXPECT_EQ(table.First(), one);
  EXPECT_EQ(table.Last(), two);
  EXPECT_EQ(table.Next(one), two);
  EXPECT_EQ(table.Next(two), nullptr);
  EXPECT_EQ(table.Prev(two), one);
  EXPECT_EQ(table.Prev(one), nullptr);
  // Null in gives null out, so a walk that steps once more after its end stays at the end.
  EXPECT_EQ(table.Next(nullptr), nullptr);
  EXPECT_EQ(table.Prev(nullptr), nullptr);
}

TEST(HashTable, MoveToHeadAndTailReorderWithoutTouchingKeys) {
  KivHashTable table;
  auto* one = new CountedItem;
  auto* two = new CountedItem;
  auto* three = new CountedItem;
  ASSERT_TRUE(table.Add("one", one, false));
  ASSERT_TRUE(table.Add("two", two, false));
  ASSERT_TRUE(table.Add("three", three, false));

  table.MoveToHead(three);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"three", "one", "two"}));
  table.MoveToHead(three);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"three", "one", "two"})) << "already first";
  table.MoveToTail(three);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"one", "two", "three"}));
  table.MoveToTail(three);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"one", "two", "three"})) << "already last";
  // From one, two, three this gives two, three, one. The next call then moves an item that is
  // already first, so the order stays.
  table.MoveToTail(one);
  table.MoveToHead(two);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"two", "three", "one"}));
  EXPECT_EQ(table.Lookup("one"), one);
  EXPECT_EQ(table.Count(), 3);

  CountedItem stranger;
  // Neither argument belongs to the list. The order check after it walks both ways, so a half-made
  // link to the stray item would show up.
  table.MoveToHead(&stranger);
  table.MoveToTail(nullptr);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"two", "three", "one"}))
      << "an item of no table is ignored";
}

TEST(HashTable, RemoveHandsTheItemBackOrDestroysIt) {
  int destroyed = 0;
  KivHashTable table;
  auto* kept = new CountedItem(&destroyed, 7);
  ASSERT_TRUE(table.Add("kept", kept, false));
  ASSERT_TRUE(table.Add("gone", new CountedItem(&destroyed), false));
  ASSERT_TRUE(table.Add("last", new CountedItem(&destroyed), false));

  // With false the item leaves the table undamaged and belongs to the test again, which must
  // delete it or add it back. It is added back below, goes to the end rather than to its old first
  // place, and is destroyed with the table.
  EXPECT_TRUE(table.Remove("kept", false));
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(kept->value(), 7);
  EXPECT_STREQ(kept->key, "kept");
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Lookup("kept"), nullptr);
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"gone", "last"}));

  EXPECT_TRUE(table.Remove("gone", true));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(table.Remove("gone", true));
  EXPECT_FALSE(table.Remove("GONE", true));
  EXPECT_EQ(orderOf(table), std::vector<std::string>{"last"});

  ASSERT_TRUE(table.Add("kept", kept, false)) << "a removed item can be added again";
  EXPECT_EQ(orderOf(table), (std::vector<std::string>{"last", "kept"}));
}

TEST(HashTable, ResetDestroysEveryItemAndKeepsTheBuckets) {
  int destroyed = 0;
  KivHashTable table(7);
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(table.Add(std::to_string(i).c_str(), new CountedItem(&destroyed), false));
  // Read after the adds, since 7 buckets have become 17 at the 16th add and 37 at the 36th. Reset
  // must keep the 37, not go back to 7.
  const int buckets = table.BucketCount();
  table.Reset();
  EXPECT_EQ(destroyed, 40);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.First(), nullptr);
  EXPECT_EQ(table.BucketCount(), buckets);
  EXPECT_EQ(table.Lookup("3"), nullptr);
  ASSERT_TRUE(table.Add("3", new CountedItem(&destroyed), false));
  EXPECT_EQ(orderOf(table), std::vector<std::string>{"3"});
}

TEST(HashTable, DestroyingTheTableDestroysItsItems) {
  // Declared outside the inner block so that it can be read once the table is gone.
  int destroyed = 0;
  {
    KivHashTable table;
    ASSERT_TRUE(table.Add("a", new CountedItem(&destroyed), false));
    ASSERT_TRUE(table.Add(99u, new CountedItem(&destroyed), false));
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(HashTable, GrowsThroughTheBucketListAndStillFindsEveryKey) {
  KivHashTable table(7);
  // The growth test compares the items already present with twice the bucket count, before the new
  // item goes in. The 15th add finds 14, which is not more than 2 * 7. The 16th finds 15 and moves
  // to 17, the first listed count of at least 14.
  for (int i = 0; i < 15; ++i)
    ASSERT_TRUE(table.Add(("key" + std::to_string(i)).c_str(), new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 7) << "15 items are not yet more than twice 7 before the 15th add";
  ASSERT_TRUE(table.Add("key15", new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 17) << "the add that finds 15 items grows the table";

  // With 17 buckets the limit is 34 items. The 36th add, at i = 35, finds 35 and moves to 37, the
  // first listed count of at least 34.
  for (int i = 16; i < 36; ++i)
    ASSERT_TRUE(table.Add(("key" + std::to_string(i)).c_str(), new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 37) << "the add that finds 35 items";
  for (int i = 0; i < 36; ++i) {
    const std::string key = "key" + std::to_string(i);
    // An item lost from its chain during growth would still appear in the order walk, so each key
    // has to be looked up as well.
    ASSERT_NE(table.Lookup(key.c_str()), nullptr) << key;
  }
  EXPECT_EQ(orderOf(table).front(), "key0");
  EXPECT_EQ(orderOf(table).back(), "key35");
}

TEST(HashTable, GrowthTestRunsAlsoBeforeAReplacementOrARefusal) {
  KivHashTable table(7);
  for (int i = 0; i < 15; ++i)
    ASSERT_TRUE(table.Add(("key" + std::to_string(i)).c_str(), new CountedItem, false));
  // The 16th call finds 15 items and grows the table although it adds nothing, so the bucket count
  // can change even when Add returns false.
  CountedItem refused;
  EXPECT_FALSE(table.Add("key0", &refused, false));
  EXPECT_EQ(table.BucketCount(), 17);
  EXPECT_EQ(table.Count(), 15);
}

TEST(HashTable, HostSizesGrowToTheNextListedCount) {
  KivHashTable table(1);
  // The 4th add finds 3 items, more than 2 * 1, and triggers the growth. The cast selects the
  // number overload.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(table.Add(static_cast<unsigned int>(i), new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 7) << "doubled 1 is 2; the first listed count of at least 2";

  KivHashTable unlisted(10);
  // The 21st add finds 20 items, exactly twice 10, and does not grow. The 22nd finds 21; the
  // listed 17 is below 20, so the table goes on to 37.
  for (int i = 0; i < 21; ++i)
    ASSERT_TRUE(unlisted.Add(static_cast<unsigned int>(i), new CountedItem, false));
  EXPECT_EQ(unlisted.BucketCount(), 10);
  ASSERT_TRUE(unlisted.Add(100u, new CountedItem, false));
  EXPECT_EQ(unlisted.BucketCount(), 37) << "doubled 10 is 20; the first listed count of at least 20";
}

TEST(HashTable, DefaultTableGrowsOnlyPastTwiceItsBuckets) {
  KivHashTable table;
  // The largest key, 20014 * 7919 = 158490866, fits in 32 bits, so no two keys coincide. The last
  // of these adds finds 20014 items, exactly 2 * 10007. Key 1 is not a multiple of 7919, so it is
  // new, and its add finds 20015.
  for (unsigned int i = 0; i < 20015; ++i) ASSERT_TRUE(table.Add(i * 7919u, new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 10007);
  ASSERT_TRUE(table.Add(1u, new CountedItem, false));
  EXPECT_EQ(table.BucketCount(), 21911);
  for (unsigned int i = 0; i < 20015; ++i) ASSERT_NE(table.Lookup(i * 7919u), nullptr) << i;
}

TEST(HashTable, LongKeysAreCutToSixtyThreeBytesForAddingAndFindingAlike) {
  KivHashTable table;
  const std::string longKey(100, 'x');
  auto* item = new CountedItem;
  ASSERT_TRUE(table.Add(longKey.c_str(), item, false));
  EXPECT_EQ(std::strlen(item->key), 63u);
  EXPECT_EQ(table.Lookup(longKey.c_str()), item);
  EXPECT_EQ(table.Lookup(longKey.substr(0, 63).c_str()), item);
  EXPECT_EQ(table.Lookup(longKey.substr(0, 62).c_str()), nullptr);

  const std::string sameStart = std::string(63, 'x') + "different tail";
  CountedItem refused;
  EXPECT_FALSE(table.Add(sameStart.c_str(), &refused, false)) << "the first 63 bytes are the key";
  EXPECT_TRUE(table.Remove(longKey.c_str(), true));
  EXPECT_EQ(table.Count(), 0);
}

TEST(HashTable, NoOperationCrashesOnAnyTextItIsGiven) {
  const std::string longKey(5000, 'Q');
  const char* texts[] = {"", " ", "\xff\xfe\x80", "\n\r\t", longKey.c_str(), "ends-with-space "};
  for (const bool caseSensitive : {true, false}) {
    KivHashTable table(3, caseSensitive);
    for (const char* text : texts) {
      auto* item = new CountedItem;
      // A refused item was not taken over, so the test has to delete it.
      if (!table.Add(text, item, false)) delete item;
      EXPECT_NE(table.Lookup(text), nullptr) << text;
      char** keys = table.Keys();
      ASSERT_NE(keys, nullptr);
      for (int i = 0; i < table.Count(); ++i) std::free(keys[i]);
      std::free(keys);
    }
    for (const char* text : texts) EXPECT_TRUE(table.Remove(text, true)) << text;
    EXPECT_EQ(table.Count(), 0);
  }

  KivHashTable table;
  // Each add below is refused, so this local item never enters the table, whose destructor would
  // otherwise delete it.
  CountedItem item;
  EXPECT_FALSE(table.Add(nullptr, &item, false));
  EXPECT_FALSE(table.Add("x", nullptr, false));
  EXPECT_FALSE(table.Add(1u, nullptr, true));
  EXPECT_EQ(table.Lookup(nullptr), nullptr);
  EXPECT_FALSE(table.Remove(nullptr, true));
  EXPECT_EQ(table.Count(), 0);
}

TEST(HashTable, ItemCopiesTakeEveryField) {
  KivHashTable table;
  auto* original = new CountedItem;
  ASSERT_TRUE(table.Add("original", original, false));
  // Slicing is needed here because CountedItem forbids copying. The copy receives the link values,
  // but that does not make it a member of the table.
  KivHashTableItem copy(*original);  // NOLINT(cppcoreguidelines-slicing): the base part is what is copied
  EXPECT_STREQ(copy.key, "original");
  EXPECT_EQ(copy.hashKey, original->hashKey);
  EXPECT_EQ(copy.next, original->next);
  EXPECT_EQ(copy.prev, original->prev);
  EXPECT_EQ(copy.chainNext, original->chainNext);

  KivHashTableItem assigned;
  assigned = *original;  // NOLINT(cppcoreguidelines-slicing): as above
  EXPECT_STREQ(assigned.key, "original");
  EXPECT_EQ(assigned.hashKey, original->hashKey);

  const KivHashTableItem fresh;
  EXPECT_EQ(fresh.chainNext, nullptr);
  EXPECT_EQ(fresh.next, nullptr);
  EXPECT_EQ(fresh.prev, nullptr);
}

// Random adds, replacements and removals against a plain model (keys by text, in order),
// with a tiny table so that chains, growth and case variants (same hash) all occur.
TEST(HashTable, AgreesWithAModelUnderRandomOperations) {
  // The fixed seed and the plain remainders make every run identical: the standard defines this
  // engine's output, whereas its distributions may differ between libraries.
  std::mt19937 random(12345);
  const char alphabet[] = "abcdeABCDE";
  // Ten letters and one to three places allow 10 + 100 + 1000 = 1110 keys, few enough for 5000
  // steps to meet the same key repeatedly.
  auto randomKey = [&] {
    std::string key;
    const int length = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < length; ++i) key += alphabet[random() % 10];
    return key;
  };

  int destroyed = 0;
  int created = 0;
  KivHashTable table(7);
  std::vector<std::pair<unsigned int, std::string>> model;  // in insertion order
  // Compares exact texts, as the default case-sensitive table does. A missing key gives -1, so the
  // conditions below test at >= 0 before they index the model.
  auto find = [&](const std::string& key) {
    for (std::size_t i = 0; i < model.size(); ++i)
      if (model[i].second == key) return static_cast<int>(i);
    return -1;
  };

  for (int step = 0; step < 5000; ++step) {
    const std::string key = randomKey();
    const unsigned int hash = referenceHash(key);
    const int at = find(key);
    switch (random() % 4) {
      case 0:
      case 1: {
        const bool replace = random() % 2 == 0;
        auto* item = new CountedItem(&destroyed);
        ++created;
        const bool added = table.Add(key.c_str(), item, replace);
        // Only an existing key without permission to replace is refused.
        ASSERT_EQ(added, at < 0 || replace);
        if (!added) {
          delete item;
        } else if (at < 0) {
          model.emplace_back(hash, key);
        } else {
          model[at].second = key;
        }
        break;
      }
      case 2: {
        const bool removed = table.Remove(key.c_str(), true);
        ASSERT_EQ(removed, at >= 0 && model[at].second == key);
        if (removed) model.erase(model.begin() + at);
        break;
      }
      default: {
        KivHashTableItem* item = table.Lookup(key.c_str());
        ASSERT_EQ(item != nullptr, at >= 0 && model[at].second == key);
        if (item != nullptr && random() % 2 == 0) {
          table.MoveToHead(item);
          // The insertion shifts the old entry by one, hence the erase at at + 1. With a, b, c and
          // at = 1 the steps are b, a, b, c and then b, a, c.
          model.insert(model.begin(), model[at]);
          model.erase(model.begin() + at + 1);
        }
        break;
      }
    }
    ASSERT_EQ(table.Count(), static_cast<int>(model.size()));
  }
  std::vector<std::string> expected;
  for (const auto& entry : model) expected.push_back(entry.second);
  EXPECT_EQ(keysOf(table), expected);
  EXPECT_EQ(orderOf(table), expected);
  table.Reset();
  // Each item ends exactly once: deleted by the test after a refusal, or by the table at a
  // replacement, a removal or this Reset.
  EXPECT_EQ(destroyed, created);
}

}  // namespace
