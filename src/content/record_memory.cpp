/*
 * Passes the memory of content records through to the block pool, where a failed allocation
 * becomes std::bad_alloc in the plain form and null in the nothrow form.
 */
#include "content/record_memory.h"

#include "containers/item_pool.h"

namespace kiv::content {

void* allocateRecord(std::size_t size) {
  void* block = kiv::containers::allocateBlock(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* allocateRecord(std::size_t size, const std::nothrow_t&) noexcept {
  return kiv::containers::allocateBlock(size);
}

void releaseRecord(void* block, std::size_t size) noexcept { kiv::containers::releaseBlock(block, size); }

}  // namespace kiv::content
