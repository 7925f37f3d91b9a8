#include "kivApi/hash_table.h"
#include "platform/ascii_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kDefaultBucketCount = 10007;
constexpr int kMaxKeyLength = KivHashTableItem::kKeySize - 1;

// Bucket counts for growth: each the smallest prime above twice the one before.
constexpr int kGrowthBucketCounts[] = {7,    17,    37,    79,    163,   331,    673,    1361,   2729,
                                       5471, 10949, 21911, 43853, 87719, 175447, 350899, 701819, 1403641};

// Letter case folds by the ASCII rule alone, whatever the locale.
inline unsigned char lowerAscii(unsigned char byte) {
  return static_cast<unsigned char>(kiv::ascii::lower(static_cast<char>(byte)));
}

struct HashedText {
  unsigned int hash;
  int length;  // of the key as the table sees it: 63 bytes at most
};

// The text hash: h = h * 33 + the byte with A-Z folded to a-z, over the key's first 63
// bytes. Four bytes a step give the same value with a quarter of the dependent
// multiplications; no byte past the terminator is read.
inline HashedText hashText(const char* key) {
  unsigned int hash = 0;
  int i = 0;
  for (; i + 4 <= kMaxKeyLength; i += 4) {
    const unsigned int b0 = lowerAscii(static_cast<unsigned char>(key[i]));
    if (b0 == 0) return {hash, i};
    const unsigned int b1 = lowerAscii(static_cast<unsigned char>(key[i + 1]));
    if (b1 == 0) return {hash * 33u + b0, i + 1};
    const unsigned int b2 = lowerAscii(static_cast<unsigned char>(key[i + 2]));
    if (b2 == 0) return {hash * 1089u + b0 * 33u + b1, i + 2};
    const unsigned int b3 = lowerAscii(static_cast<unsigned char>(key[i + 3]));
    if (b3 == 0) return {hash * 35937u + b0 * 1089u + b1 * 33u + b2, i + 3};
    hash = hash * 1185921u + b0 * 35937u + b1 * 1089u + b2 * 33u + b3;
  }
  for (; i < kMaxKeyLength && key[i] != '\0'; ++i)
    hash = hash * 33u + lowerAscii(static_cast<unsigned char>(key[i]));
  return {hash, i};
}

// Whether the first size bytes of a and b are equal (both readable that far). Short texts,
// which are most keys, take two overlapping word comparisons instead of a call.
inline bool equalBytes(const char* a, const char* b, std::size_t size) {
  if (size >= 8 && size <= 16) {
    std::uint64_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + size - 8, 8);
    std::memcpy(&b1, b + size - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (size >= 4 && size < 8) {
    std::uint32_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + size - 4, 4);
    std::memcpy(&b1, b + size - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  return std::memcmp(a, b, size) == 0;
}

// Whether key, cut to 63 bytes, equals the stored key.
inline bool sameText(const char* key, const char* stored) {
  for (int i = 0; i < kMaxKeyLength; ++i) {
    if (key[i] != stored[i]) return false;
    if (key[i] == '\0') return true;
  }
  return true;
}

inline bool sameTextIgnoringCase(const char* key, const char* stored) {
  for (int i = 0; i < kMaxKeyLength; ++i) {
    const unsigned char a = lowerAscii(static_cast<unsigned char>(key[i]));
    if (a != lowerAscii(static_cast<unsigned char>(stored[i]))) return false;
    if (a == '\0') return true;
  }
  return true;
}

__extension__ typedef unsigned __int128 Unsigned128;

unsigned long long reciprocalOf(int divisor) { return ~0ULL / static_cast<unsigned int>(divisor) + 1; }

using Bucket = KivHashTableItem*;

Bucket* allocateBuckets(int bucketCount) {
  return new (std::nothrow) Bucket[static_cast<std::size_t>(bucketCount)]();
}

}  // namespace

// ---- items ----

KivHashTableItem::KivHashTableItem() : chainNext(nullptr), hashKey(0), key(), next(nullptr), prev(nullptr) {}

KivHashTableItem::KivHashTableItem(const KivHashTableItem& other)
    : KivPooledRecord(other),
      chainNext(other.chainNext),
      hashKey(other.hashKey),
      key(),
      next(other.next),
      prev(other.prev) {
  std::memcpy(key, other.key, sizeof key);
}

KivHashTableItem& KivHashTableItem::operator=(const KivHashTableItem& other) {
  if (this != &other) {
    hashKey = other.hashKey;
    chainNext = other.chainNext;
    next = other.next;
    prev = other.prev;
    std::memcpy(key, other.key, sizeof key);
  }
  return *this;
}

KivHashTableItem::~KivHashTableItem() = default;

// ---- construction ----

KivHashTable::KivHashTable(int size, bool caseSensitiveKeys)
    : buckets(nullptr),
      bucketCount(size > 0 ? size : kDefaultBucketCount),
      count(0),
      caseSensitive(caseSensitiveKeys),
      bucketReciprocal(reciprocalOf(bucketCount)) {
  head.next = &head;
  head.prev = &head;
}

// The bucket array is made on the first add: a table that stays empty (a profile's module
// table, a character's unused tables) costs no 80 KB of null pointers.
bool KivHashTable::_Reserve() {
  if (buckets != nullptr) return true;
  buckets = allocateBuckets(bucketCount);
  if (buckets == nullptr) {
    // Out of memory for a large table: the smallest one still works, only slower.
    bucketCount = kGrowthBucketCounts[0];
    bucketReciprocal = reciprocalOf(bucketCount);
    buckets = allocateBuckets(bucketCount);
  }
  return buckets != nullptr;
}

KivHashTable::~KivHashTable() {
  Reset();
  delete[] buckets;
}

// ---- hashing and comparing ----

unsigned int KivHashTable::_Hash(const char* key) { return hashText(key).hash; }

// hash % bucketCount, from the precomputed reciprocal: two multiplications instead of a
// division, exact for every 32-bit hash and bucket count.
inline unsigned int KivHashTable::_Bucket(unsigned int hash) const {
  const unsigned long long fraction = bucketReciprocal * hash;
  return static_cast<unsigned int>(
      (static_cast<Unsigned128>(fraction) * static_cast<unsigned int>(bucketCount)) >> 64);
}

bool KivHashTable::_KeyCompare(const KivHashTableItem* item, unsigned int hash, const char* key) const {
  if (item->hashKey != hash) return false;
  return caseSensitive ? sameText(key, item->key) : sameTextIgnoringCase(key, item->key);
}

// ---- adding ----

bool KivHashTable::Add(const char* key, KivHashTableItem* item, bool replace) {
  if (key == nullptr || item == nullptr || !_Reserve()) return false;
  const HashedText text = hashText(key);
  std::memmove(item->key, key, static_cast<std::size_t>(text.length));  // key may be item->key itself
  item->key[text.length] = '\0';
  item->hashKey = text.hash;
  return _Add(item, replace, item->key);
}

bool KivHashTable::Add(unsigned int key, KivHashTableItem* item, bool replace) {
  if (item == nullptr || !_Reserve()) return false;
  item->hashKey = key;
  return _Add(item, replace);
}

bool KivHashTable::_Add(KivHashTableItem* item, bool replace) { return _Add(item, replace, nullptr); }

// The same key is the same hash and, for a text key, the same text by the table's case rule:
// two texts that merely hash alike are two keys. By number the hash alone decides, as in
// Lookup(unsigned int).
bool KivHashTable::_Add(KivHashTableItem* item, bool replace, const char* key) {
  if (static_cast<long long>(count) > 2LL * bucketCount) _Enlarge();

  KivHashTableItem** link = &buckets[_Bucket(item->hashKey)];
  while (*link != nullptr) {
    KivHashTableItem* old = *link;
    if (old->hashKey == item->hashKey &&
        (key == nullptr || old == item || _KeyCompare(old, item->hashKey, key))) {
      if (!replace) return false;
      if (old == item) return true;  // the item is there already
      item->chainNext = old->chainNext;
      item->next = old->next;
      item->prev = old->prev;
      *link = item;
      old->prev->next = item;
      old->next->prev = item;
      delete old;
      return true;
    }
    link = &old->chainNext;
  }

  item->chainNext = nullptr;
  *link = item;
  _Append(item);
  return true;
}

void KivHashTable::_Append(KivHashTableItem* item) {
  item->prev = head.prev;
  item->next = &head;
  head.prev->next = item;
  head.prev = item;
  ++count;
}

void KivHashTable::_Enlarge() {
  long long wanted = 2LL * bucketCount;
  for (const int candidate : kGrowthBucketCounts) {
    if (candidate >= wanted) {
      wanted = candidate;
      break;
    }
  }
  if (wanted > 0x7fffffffLL) return;
  _SetBucketCount(static_cast<int>(wanted));
}

// Moves every item to the front of its chain in a new bucket array; the order list is
// untouched. When the new array cannot be had the table keeps its old one.
void KivHashTable::_SetBucketCount(int newCount) {
  if (buckets == nullptr) {
    // Nothing to move: the array is made at this size when it is first needed.
    bucketCount = newCount;
    bucketReciprocal = reciprocalOf(newCount);
    return;
  }
  KivHashTableItem** fresh = allocateBuckets(newCount);
  if (fresh == nullptr) return;
  KivHashTableItem** old = buckets;
  const int oldCount = bucketCount;
  buckets = fresh;
  bucketCount = newCount;
  bucketReciprocal = reciprocalOf(newCount);
  for (int i = 0; i < oldCount; ++i) {
    KivHashTableItem* item = old[i];
    while (item != nullptr) {
      KivHashTableItem* following = item->chainNext;
      KivHashTableItem** bucket = &buckets[_Bucket(item->hashKey)];
      item->chainNext = *bucket;
      *bucket = item;
      item = following;
    }
  }
  delete[] old;
}

// ---- finding ----

KivHashTableItem* KivHashTable::Lookup(const char* key) const {
  if (key == nullptr || buckets == nullptr) return nullptr;
  const HashedText text = hashText(key);
  const int compared = text.length < kMaxKeyLength ? text.length + 1 : kMaxKeyLength;
  for (KivHashTableItem* item = buckets[_Bucket(text.hash)]; item != nullptr; item = item->chainNext) {
    if (item->hashKey != text.hash) continue;
    // Texts that hash alike share a chain: each is compared. The length is known, so a
    // case-sensitive comparison is one memcmp, terminator included.
    if (!caseSensitive) {
      if (sameTextIgnoringCase(key, item->key)) return item;
      continue;
    }
    if (equalBytes(key, item->key, static_cast<std::size_t>(compared))) return item;
  }
  return nullptr;
}

KivHashTableItem* KivHashTable::Lookup(unsigned int key) const {
  if (buckets == nullptr) return nullptr;
  for (KivHashTableItem* item = buckets[_Bucket(key)]; item != nullptr; item = item->chainNext) {
    if (item->hashKey == key) return item;
  }
  return nullptr;
}

// ---- removing ----

void KivHashTable::_Unlink(KivHashTableItem* item) {
  item->prev->next = item->next;
  item->next->prev = item->prev;
  item->next = nullptr;
  item->prev = nullptr;
  item->chainNext = nullptr;
  --count;
}

bool KivHashTable::Remove(const char* key, bool deleteItem) {
  if (key == nullptr) return false;
  return _Remove(key, _Hash(key), deleteItem);
}

// By number the key texts play no part, as in Lookup(unsigned int).
bool KivHashTable::Remove(unsigned int key, bool deleteItem) {
  if (buckets == nullptr) return false;
  for (KivHashTableItem** link = &buckets[_Bucket(key)]; *link != nullptr; link = &(*link)->chainNext) {
    KivHashTableItem* item = *link;
    if (item->hashKey == key) {
      *link = item->chainNext;
      _Unlink(item);
      if (deleteItem) delete item;
      return true;
    }
  }
  return false;
}

bool KivHashTable::_Remove(const char* key, unsigned int hash, bool deleteItem) {
  if (buckets == nullptr) return false;
  for (KivHashTableItem** link = &buckets[_Bucket(hash)]; *link != nullptr; link = &(*link)->chainNext) {
    KivHashTableItem* item = *link;
    if (_KeyCompare(item, hash, key)) {
      *link = item->chainNext;
      _Unlink(item);
      if (deleteItem) delete item;
      return true;
    }
  }
  return false;
}

void KivHashTable::Reset() {
  if (buckets != nullptr) {
    for (int i = 0; i < bucketCount; ++i) {
      KivHashTableItem* item = buckets[i];
      buckets[i] = nullptr;
      while (item != nullptr) {
        KivHashTableItem* following = item->chainNext;
        delete item;
        item = following;
      }
    }
  }
  count = 0;
  head.next = &head;
  head.prev = &head;
}

// ---- counting and keys ----

int KivHashTable::Count() const { return count; }

int KivHashTable::BucketCount() const { return bucketCount; }

char** KivHashTable::Keys() const {
  // One entry more than needed, so that an empty table still gives an array to free.
  auto** keys = static_cast<char**>(std::malloc((static_cast<std::size_t>(count) + 1) * sizeof(char*)));
  if (keys == nullptr) return nullptr;
  int filled = 0;
  for (const KivHashTableItem* item = head.next; item != &head; item = item->next) {
    keys[filled] = kiv::ascii::mallocCopy(item->key);
    if (keys[filled] == nullptr) {
      while (filled > 0) std::free(keys[--filled]);
      std::free(keys);
      return nullptr;
    }
    ++filled;
  }
  keys[filled] = nullptr;
  return keys;
}

// ---- insertion order ----

KivHashTableItem* KivHashTable::First() const { return head.next != &head ? head.next : nullptr; }

KivHashTableItem* KivHashTable::Last() const { return head.prev != &head ? head.prev : nullptr; }

KivHashTableItem* KivHashTable::Next(KivHashTableItem* item) const {
  if (item == nullptr || item->next == &head) return nullptr;
  return item->next;
}

KivHashTableItem* KivHashTable::Prev(KivHashTableItem* item) const {
  if (item == nullptr || item->prev == &head) return nullptr;
  return item->prev;
}

// An item that is in no table (null links) is left alone.
void KivHashTable::MoveToHead(KivHashTableItem* item) {
  if (item == nullptr || item == &head || item->next == nullptr || head.next == item) return;
  item->prev->next = item->next;
  item->next->prev = item->prev;
  item->prev = &head;
  item->next = head.next;
  head.next->prev = item;
  head.next = item;
}

void KivHashTable::MoveToTail(KivHashTableItem* item) {
  if (item == nullptr || item == &head || item->next == nullptr || head.prev == item) return;
  item->prev->next = item->next;
  item->next->prev = item->prev;
  item->next = &head;
  item->prev = head.prev;
  head.prev->next = item;
  head.prev = item;
}

// ---- copying ----

void KivHashTable::_CopyFrom(const KivHashTable& source, CloneItem clone) {
  if (&source == this) return;
  Reset();
  caseSensitive = source.caseSensitive;
  if (source.bucketCount != bucketCount) _SetBucketCount(source.bucketCount);
  for (const KivHashTableItem* item = source.head.next; item != &source.head; item = item->next) {
    // The source holds no key twice: each copy goes to the end of its chain and the order.
    KivHashTableItem* copy = clone(*item);
    if (copy == nullptr) continue;
    if (!_Reserve()) {
      delete copy;
      return;
    }
    if (static_cast<long long>(count) > 2LL * bucketCount) _Enlarge();
    KivHashTableItem** link = &buckets[_Bucket(copy->hashKey)];
    while (*link != nullptr) link = &(*link)->chainNext;
    copy->chainNext = nullptr;
    *link = copy;
    _Append(copy);
  }
}
