#ifndef KIV_CONTAINERS_ITEM_POOL_H
#define KIV_CONTAINERS_ITEM_POOL_H

#include <cstddef>

namespace kiv::containers {

// Memory for hash table items. The library makes and destroys pointer items by the ten
// thousand (every phrase, word and help entry of every dialog has one), so blocks of the
// pointer items' size come from slabs of equal blocks kept for reuse; any other size goes to
// the global heap. Null when memory runs out. Blocks may be released on any thread.
void* allocateItem(std::size_t size) noexcept;
void releaseItem(void* block, std::size_t size) noexcept;

// The size the pool serves.
std::size_t pooledItemSize() noexcept;

// What the pool holds, for tests: slabs made so far, and those handed over by ended threads.
// Both 0 when the pool is off (AddressSanitizer builds).
struct PoolCounts {
  std::size_t slabs;
  std::size_t sharedSlabs;
};
PoolCounts poolCounts() noexcept;

}  // namespace kiv::containers

#endif
