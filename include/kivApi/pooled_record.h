#ifndef KIVAPI_POOLED_RECORD_H
#define KIVAPI_POOLED_RECORD_H

#include <cstddef>
#include <new>

#include "kivApi/export.h"

// The base of the records made and destroyed by the ten thousand (hash table items, phrases,
// help entries, audio clips): their memory comes from the library's pool of equal blocks
// (very large ones from the global heap). new and delete work as for any class, on any
// thread; the plain new throws std::bad_alloc when memory runs out, the nothrow form gives
// null.
class KIVAPI_EXPORT KivPooledRecord {
 public:
  // A block of the pool for a record of `size` bytes; throws std::bad_alloc when memory runs out.
  static void* operator new(std::size_t size);
  // The same, null when memory runs out.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  // Placement: the record is made in memory the caller already holds.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  // Gives the record's block back to the pool, from any thread.
  static void operator delete(void* block, std::size_t size) noexcept;
  // The placement form's match: nothing to give back.
  static void operator delete(void*, void*) noexcept {}

 protected:
  // Only the records derived from it are made; it holds no data of its own.
  KivPooledRecord() = default;
  // Copies of a record copy nothing of the base.
  KivPooledRecord(const KivPooledRecord&) = default;
  // Assignment likewise.
  KivPooledRecord& operator=(const KivPooledRecord&) = default;
  // Not virtual: records are destroyed through their own type.
  ~KivPooledRecord() = default;
};

#endif
