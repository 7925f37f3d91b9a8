#ifndef KIVAPI_HASH_TABLE_H
#define KIVAPI_HASH_TABLE_H

#include <cstddef>
#include <new>

#include "kivApi/export.h"
#include "kivApi/pooled_record.h"

// The one container of the library: a chained hash table of items keyed by a short text or
// by an unsigned number, which also keeps its items in insertion order. Tables own the items
// they hold and destroy them through the items' virtual destructor.
//
// Keys: a text key is its first 63 bytes (a longer text is cut, for adding and finding
// alike). Two texts are the same key when they are equal, byte for byte in a case-sensitive
// table and up to the case of A to Z in the other; texts that merely hash alike are two keys.
// Numbers are compared with the hashes of the items alone: a number equal to an item's
// hash is that item's key.

// One entry of a table. Classes derived from it carry what the entry stands for.
class KIVAPI_EXPORT KivHashTableItem : public KivPooledRecord {
 public:
  static constexpr int kKeySize = 64;  // the key text with its terminator

  KivHashTableItem();
  // Copies every field member by member; the links of a copy only gain meaning when the
  // copy is added to a table, which sets them anew.
  KivHashTableItem(const KivHashTableItem& other);
  KivHashTableItem& operator=(const KivHashTableItem& other);
  virtual ~KivHashTableItem();

  // Field order is for speed: walking a chain reads chainNext and hashKey, and a hit reads
  // the start of key; all three lie together so that one cache line of the item serves.
  KivHashTableItem* chainNext;  // next item of the same bucket, or null
  unsigned int hashKey;         // hash of key for items added by text, else the number
  char key[kKeySize];           // set only when the item is added by text
  KivHashTableItem* next;       // next in insertion order (the table's sentinel after the last)
  KivHashTableItem* prev;       // previous in insertion order (the sentinel before the first)
};

class KIVAPI_EXPORT KivHashTable {
 public:
  // size 0 (or less) means 10007 buckets; any other size is used as given. The bucket array
  // is made on the first add, so an empty table is small. The table grows on the add that
  // finds more than two items per bucket.
  explicit KivHashTable(int size = 0, bool caseSensitive = true);
  virtual ~KivHashTable();

  // A table destroys its own items, so it cannot share them with a copy; the typed tables
  // make deep copies of their pointer items.
  KivHashTable(const KivHashTable&) = delete;
  KivHashTable& operator=(const KivHashTable&) = delete;

  // Adds item under key. With an existing same key: false when replace is false (the item
  // stays the caller's), otherwise the item takes the old one's place in its chain and in
  // the order and the old item is destroyed. The text form copies key into item->key first,
  // even when the item is then refused.
  bool Add(const char* key, KivHashTableItem* item, bool replace);
  bool Add(unsigned int key, KivHashTableItem* item, bool replace);

  // The item under key, or null. The number form compares numbers alone.
  KivHashTableItem* Lookup(const char* key) const;
  KivHashTableItem* Lookup(unsigned int key) const;

  // Takes the item under key out of the table: destroyed when deleteItem is true, otherwise
  // the caller's again. False when there is none. The number form compares numbers alone.
  bool Remove(const char* key, bool deleteItem);
  bool Remove(unsigned int key, bool deleteItem);

  // Destroys every item; the bucket array keeps its size.
  void Reset();

  // The number of items, and of buckets.
  int Count() const;
  int BucketCount() const;

  // The key texts in insertion order: an array of Count() texts (count them with Count();
  // a null entry after them is not part of the contract), array and texts allocated with
  // malloc and released by the caller with free. An empty table gives an array of no
  // entries, which is freed all the same; null only when memory runs out.
  char** Keys() const;

  // Insertion order; null past either end and for an empty table.
  KivHashTableItem* First() const;
  KivHashTableItem* Next(KivHashTableItem* item) const;
  KivHashTableItem* Last() const;
  KivHashTableItem* Prev(KivHashTableItem* item) const;

  // Moves an item of this table to the front or the end of the order.
  void MoveToHead(KivHashTableItem* item);
  void MoveToTail(KivHashTableItem* item);

 protected:
  using CloneItem = KivHashTableItem* (*)(const KivHashTableItem& item);
  // Makes this table a deep copy of source: the same bucket count, case rule and keys in the
  // same order, each item a clone of the source's; the items held before are destroyed.
  void _CopyFrom(const KivHashTable& source, CloneItem clone);

 private:
  static unsigned int _Hash(const char* key);
  bool _Add(KivHashTableItem* item, bool replace);
  bool _Add(KivHashTableItem* item, bool replace, const char* key);
  void _Append(KivHashTableItem* item);
  bool _Reserve();
  bool _KeyCompare(const KivHashTableItem* item, unsigned int hash, const char* key) const;
  bool _Remove(const char* key, unsigned int hash, bool deleteItem);
  void _Enlarge();
  void _Unlink(KivHashTableItem* item);
  void _SetBucketCount(int newCount);
  unsigned int _Bucket(unsigned int hash) const;

  KivHashTableItem** buckets;
  int bucketCount;
  int count;
  KivHashTableItem head;  // sentinel of the circular insertion-order list
  bool caseSensitive;
  // 2^64 / bucketCount rounded up: the bucket of a hash is found with two multiplications
  // instead of a division.
  unsigned long long bucketReciprocal;
};

#endif
