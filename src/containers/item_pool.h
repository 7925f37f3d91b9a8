#ifndef KIV_CONTAINERS_ITEM_POOL_H
#define KIV_CONTAINERS_ITEM_POOL_H

#include <cstddef>

namespace kiv::containers {

// Memory for hash table items, the dialog records and their texts. A dialog load makes
// tens of thousands of them and a load after another frees as many, so blocks of up to
// kMaxPooledBlock bytes come from slabs of equal blocks (one slab a size class) kept for
// reuse; larger blocks go to the global heap. Null when memory runs out. A block is released
// with the size it was asked with; blocks may be released on any thread.
inline constexpr std::size_t kMaxPooledBlock = 2048;
void* allocateBlock(std::size_t size) noexcept;
void releaseBlock(void* block, std::size_t size) noexcept;

// What the pool holds, for tests: slabs made so far, and those handed over by ended threads.
// Both 0 when the pool is off (AddressSanitizer builds).
struct PoolCounts {
  std::size_t slabs;
  std::size_t sharedSlabs;
};
PoolCounts poolCounts() noexcept;

}  // namespace kiv::containers

#endif
