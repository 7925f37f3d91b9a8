/*
 * Routes a record's new and delete through the block pool; plain new turns the pool's null into
 * std::bad_alloc, while nothrow new passes it on.
 */
#include "kivApi/pooled_record.h"

#include "containers/block_pool.h"

void* KivPooledRecord::operator new(std::size_t size) {
  void* block = kiv::containers::allocateBlock(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* KivPooledRecord::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return kiv::containers::allocateBlock(size);
}

void KivPooledRecord::operator delete(void* block, std::size_t size) noexcept {
  kiv::containers::releaseBlock(block, size);
}
