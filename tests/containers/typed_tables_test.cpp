/*
 * Runs one set of tests over six table types that store pointers to records. Adding by text wraps
 * the record in a pointer item that the table owns, while the record stays with the caller;
 * lookups by text give back the record. The fixture supplies four numbered records and helpers
 * that turn a table into lists of ids and keys, so order and content can be compared directly.
 * Copying a table must duplicate the items but share the records.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kivApi/typed_tables.h"

// The tables only hold pointers to their records; these stand-ins let the tests tell
// records apart and see that they survive whatever the tables do.
class KivAudio {
 public:
  int id = 0;
};
// These classes stay outside the unnamed namespace, because inside it they would be different
// types from the ones the tables point to.
class KivPhrase {
 public:
  int id = 0;
};
class KivHelp {
 public:
  int id = 0;
};
class KivWord {
 public:
  int id = 0;
};
class KivModule {
 public:
  int id = 0;
};
class KivProfile {
 public:
  int id = 0;
};

namespace {

// A typed test receives a single type parameter, so the matching table, item and record types
// travel together in one bundle.
template <class TableType, class ItemType, class RecordType>
struct Family {
  using Table = TableType;
  using Item = ItemType;
  using Record = RecordType;
};

using Families = testing::Types<
    Family<KivAudioTable, KivAudioPItem, KivAudio>, Family<KivPhraseTable, KivPhrasePItem, KivPhrase>,
    Family<KivHelpTable, KivHelpPItem, KivHelp>, Family<KivWordTable, KivWordPItem, KivWord>,
    Family<KivModuleTable, KivModulePItem, KivModule>, Family<KivProfileTable, KivProfilePItem, KivProfile>>;

template <class F>
class TypedTable : public testing::Test {
 protected:
  // The records belong to the fixture and outlive any table that is local to a test body.
  typename F::Record records[4];
  void SetUp() override {
    // The ids 100 to 103 differ from the default 0, so a list of ids shows which records a table
    // holds and in what order.
    for (int i = 0; i < 4; ++i) records[i].id = 100 + i;
  }

  // The records of a table in its order, read through First/Next.
  static std::vector<int> idsOf(const typename F::Table& table) {
    std::vector<int> ids;
    // The typed First and Next return the pointer item itself, so the record can be read without a
    // cast.
    for (typename F::Item* item = table.First(); item != nullptr; item = table.Next(item)) {
      ids.push_back(item->record->id);
    }
    return ids;
  }

  static std::vector<std::string> keysOf(const typename F::Table& table) {
    std::vector<std::string> keys;
    char** texts = table.Keys();
    for (int i = 0; i < table.Count(); ++i) {
      keys.emplace_back(texts[i]);
      std::free(texts[i]);
    }
    std::free(texts);
    return keys;
  }
};
TYPED_TEST_SUITE(TypedTable, Families);

TYPED_TEST(TypedTable, StartsEmptyCaseSensitiveWithTheDefaultBuckets) {
  typename TypeParam::Table table;
  EXPECT_EQ(table.First(), nullptr);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.BucketCount(), 10007);
  ASSERT_TRUE(table.Add("Hola", &this->records[0], false));
  EXPECT_EQ(table.Lookup("hola"), nullptr);
}

TYPED_TEST(TypedTable, AddsFindsAndIteratesRecordsInOrder) {
  typename TypeParam::Table table;
  ASSERT_TRUE(table.Add("maria-p1", &this->records[0], false));
  ASSERT_TRUE(table.Add("maria-p2", &this->records[1], false));
  ASSERT_TRUE(table.Add("maria-p3", &this->records[2], false));
  EXPECT_EQ(table.Lookup("maria-p2"), &this->records[1]);
  EXPECT_EQ(table.Lookup("maria-p4"), nullptr);
  EXPECT_EQ(table.Lookup(nullptr), nullptr);
  EXPECT_EQ(this->idsOf(table), (std::vector<int>{100, 101, 102}));
  // Last gives the base item type, hence the cast before the record can be read.
  EXPECT_EQ(static_cast<typename TypeParam::Item*>(table.Last())->record, &this->records[2]);
}

TYPED_TEST(TypedTable, RefusedAddLeavesTableAndRecordAlone) {
  typename TypeParam::Table table;
  ASSERT_TRUE(table.Add("clave", &this->records[0], false));
  EXPECT_FALSE(table.Add("clave", &this->records[1], false));
  EXPECT_FALSE(table.Add(nullptr, &this->records[1], false));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Lookup("clave"), &this->records[0]);
  EXPECT_EQ(this->records[1].id, 101);
}

TYPED_TEST(TypedTable, ReplacingKeepsSizeAndPositionAndLeavesTheOldRecordAlive) {
  typename TypeParam::Table table;
  ASSERT_TRUE(table.Add("a", &this->records[0], false));
  ASSERT_TRUE(table.Add("b", &this->records[1], false));
  ASSERT_TRUE(table.Add("c", &this->records[2], false));
  // The new pointer item takes the middle place, so the ids become 100, 103, 102. Only the old
  // pointer item goes; its record is checked afterwards.
  ASSERT_TRUE(table.Add("b", &this->records[3], true));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(this->idsOf(table), (std::vector<int>{100, 103, 102}));
  EXPECT_EQ(this->records[1].id, 101);
}

TYPED_TEST(TypedTable, OneRecordUnderTwoKeysOutlivesTheTable) {
  auto* record = new typename TypeParam::Record;
  record->id = 7;
  {
    typename TypeParam::Table table;
    ASSERT_TRUE(table.Add("first", record, false));
    ASSERT_TRUE(table.Add("second", record, false));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_NE(table.First(), table.Next(table.First())) << "two pointer items";
    // Destroys one pointer item. The other goes with the table at the end of the block, and the
    // record must still be readable after both.
    EXPECT_TRUE(table.Remove("first", true));
  }
  EXPECT_EQ(record->id, 7);
  delete record;
}

TYPED_TEST(TypedTable, CopiesAreDeepAndIndependent) {
  auto* source = new typename TypeParam::Table;
  ASSERT_TRUE(source->Add("uno", &this->records[0], false));
  ASSERT_TRUE(source->Add("dos", &this->records[1], false));
  // The qualified call reaches the base table's number overload, which takes a ready-made item
  // instead of a record. Its text stays empty, which is why the key list below ends with an empty
  // entry.
  ASSERT_TRUE(source->KivHashTable::Add(77u, new typename TypeParam::Item(&this->records[2]), false));

  typename TypeParam::Table copy(*source);
  typename TypeParam::Table assigned;
  // Gives the target something to lose: assignment has to replace its contents, not add to them.
  ASSERT_TRUE(assigned.Add("old", &this->records[3], false));
  assigned = *source;

  for (const typename TypeParam::Table* table : {&copy, &assigned}) {
    EXPECT_EQ(this->idsOf(*table), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(this->keysOf(*table), (std::vector<std::string>{"uno", "dos", ""}));
    EXPECT_NE(table->First(), source->First()) << "items are not shared";
    EXPECT_EQ(table->Lookup("dos"), &this->records[1]) << "records are";
    EXPECT_NE(table->KivHashTable::Lookup(77u), nullptr) << "number keys are kept";
    EXPECT_EQ(table->Lookup("old"), nullptr);
  }

  // With the source gone, the checks that follow would fail if a copy still leaned on its items or
  // buckets.
  delete source;
  ASSERT_TRUE(copy.Add("tres", &this->records[3], false));
  EXPECT_EQ(this->idsOf(copy), (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(this->idsOf(assigned), (std::vector<int>{100, 101, 102}));
  const typename TypeParam::Table& same = copy;
  // Self-assignment must not clear the target before reading the source, as both are the same
  // table.
  copy = same;
  EXPECT_EQ(copy.Count(), 4) << "assigning a table to itself keeps it";

  // Copies of a table that was never added to.
  const typename TypeParam::Table empty;
  // The source holds no items and has never been added to, so copying must cope with that state
  // and still leave a table that accepts adds.
  typename TypeParam::Table fromEmpty(empty);
  assigned = empty;
  EXPECT_EQ(assigned.Count(), 0);
  ASSERT_TRUE(fromEmpty.Add("uno", &this->records[0], false));
  // The same key gets a different record in each table, which shows that the two copies of the
  // empty table share nothing.
  ASSERT_TRUE(assigned.Add("uno", &this->records[1], false));
  EXPECT_EQ(fromEmpty.Lookup("uno"), &this->records[0]);
  EXPECT_EQ(assigned.Lookup("uno"), &this->records[1]);
}

TYPED_TEST(TypedTable, PointerItemCopiesCarryTheRecord) {
  typename TypeParam::Item item(&this->records[0]);
  EXPECT_EQ(item.next, nullptr);
  typename TypeParam::Item copy(item);
  EXPECT_EQ(copy.record, &this->records[0]);
  typename TypeParam::Item assigned(&this->records[1]);
  // The item changes from records[1] to records[0]. These items are locals in no table, so only
  // the carried pointer is tested.
  assigned = item;
  EXPECT_EQ(assigned.record, &this->records[0]);
}

}  // namespace
