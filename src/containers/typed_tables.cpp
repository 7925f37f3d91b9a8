/*
 * Gives each record type its own hash table that holds pointers to records, not the records
 * themselves. Add wraps the pointer in an item and passes it to the untyped KivHashTable; Lookup,
 * First and Next call the untyped versions and cast the result back. Those casts are unchecked and
 * rest on a table holding only its own kind of item. Nothing here deletes a record, so a record
 * must live as long as a table may still hand it out.
 */
#include "kivApi/typed_tables.h"

#include <new>

namespace {

// The typed Add: a new pointer item for the record, dropped again when the key is refused.
template <class Item, class Record>
bool addRecord(KivHashTable& table, const char* key, Record* record, bool replace) {
  // Only the key is checked. A null record gets an item like any other, and Lookup would then
  // return null for it, just as for a missing key.
  if (key == nullptr) return false;
  Item* item = new (std::nothrow) Item(record);
  if (item == nullptr) return false;
  // The qualified name calls the base version directly, without virtual dispatch, so a typed Add
  // can't be entered again from here.
  if (!table.KivHashTable::Add(key, item, replace)) {
    // A refused item is still owned here and would leak otherwise; the record itself stays
    // untouched with the caller.
    delete item;
    return false;
  }
  return true;
}

template <class Item>
KivHashTableItem* cloneItem(const KivHashTableItem& item) {
  // Passed to _CopyFrom, which knows only the base item type. The item's copy constructor copies
  // the record pointer, so both tables then lead to one record. Returns null when memory runs out.
  return new (std::nothrow) Item(static_cast<const Item&>(item));
}

template <class Item>
Item* recordItem(KivHashTableItem* item) {
  // Null stays null through the cast, so a null from the base Lookup, First or Next reaches the
  // typed method unchanged.
  return static_cast<Item*>(item);
}

}  // namespace

// The six families differ in their record type alone, Kiv<Name>.
#define KIV_DEFINE_TYPED_TABLE(Name)                                                        \
  Kiv##Name##PItem::Kiv##Name##PItem(Kiv##Name* value) : record(value) {}                   \
  Kiv##Name##PItem::Kiv##Name##PItem(const Kiv##Name##PItem& other)                         \
      : KivHashTableItem(other), record(other.record) {}                                    \
  Kiv##Name##PItem& Kiv##Name##PItem::operator=(const Kiv##Name##PItem& other) {            \
    if (this == &other) return *this;                                                       \
    KivHashTableItem::operator=(other);                                                     \
    record = other.record;                                                                  \
    return *this;                                                                           \
  }                                                                                         \
  Kiv##Name##PItem::~Kiv##Name##PItem() = default;                                          \
                                                                                            \
  Kiv##Name##Table::Kiv##Name##Table() = default;                                           \
  Kiv##Name##Table::Kiv##Name##Table(const Kiv##Name##Table& other) : KivHashTable() {      \
    _CopyFrom(other, cloneItem<Kiv##Name##PItem>);                                          \
  }                                                                                         \
  Kiv##Name##Table& Kiv##Name##Table::operator=(const Kiv##Name##Table& other) {            \
    if (this == &other) return *this;                                                       \
    _CopyFrom(other, cloneItem<Kiv##Name##PItem>);                                          \
    return *this;                                                                           \
  }                                                                                         \
  Kiv##Name##Table::~Kiv##Name##Table() = default;                                          \
                                                                                            \
  bool Kiv##Name##Table::Add(const char* key, Kiv##Name* value, bool replace) {             \
    return addRecord<Kiv##Name##PItem>(*this, key, value, replace);                         \
  }                                                                                         \
  Kiv##Name* Kiv##Name##Table::Lookup(const char* key) const {                              \
    const Kiv##Name##PItem* item = recordItem<Kiv##Name##PItem>(KivHashTable::Lookup(key)); \
    return item != nullptr ? item->record : nullptr;                                        \
  }                                                                                         \
  Kiv##Name##PItem* Kiv##Name##Table::First() const {                                       \
    return recordItem<Kiv##Name##PItem>(KivHashTable::First());                             \
  }                                                                                         \
  Kiv##Name##PItem* Kiv##Name##Table::Next(Kiv##Name##PItem* item) const {                  \
    return recordItem<Kiv##Name##PItem>(KivHashTable::Next(item));                          \
  }

// Audio, for example, defines the members of KivAudioPItem and KivAudioTable for KivAudio records.
KIV_DEFINE_TYPED_TABLE(Audio)
KIV_DEFINE_TYPED_TABLE(Phrase)
KIV_DEFINE_TYPED_TABLE(Help)
KIV_DEFINE_TYPED_TABLE(Word)
KIV_DEFINE_TYPED_TABLE(Module)
KIV_DEFINE_TYPED_TABLE(Profile)

#undef KIV_DEFINE_TYPED_TABLE
