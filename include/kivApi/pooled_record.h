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
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void*, void*) noexcept {}

 protected:
  KivPooledRecord() = default;
  KivPooledRecord(const KivPooledRecord&) = default;
  KivPooledRecord& operator=(const KivPooledRecord&) = default;
  ~KivPooledRecord() = default;
};

#endif
