#ifndef KIV_CONTAINERS_BLOCK_POOL_H
#define KIV_CONTAINERS_BLOCK_POOL_H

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

// A load's arena: while one is open on a thread, the pooled blocks that thread asks for are
// cut one after the other from chunks of their own instead of being looked for in the slabs,
// so a dialog's records and texts lie in the order they are read. Blocks are released one by
// one as always, on any thread; a chunk is given back once its arena has moved past it and
// every block cut from it is released. Arenas nest; the outermost close ends it.
void openBlockArena() noexcept;
void closeBlockArena() noexcept;

class BlockArena {
 public:
  BlockArena() noexcept { openBlockArena(); }
  ~BlockArena() { closeBlockArena(); }
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;
};

// What the pool holds, for tests: slabs made so far, those handed over by ended threads, and
// arena chunks not yet given back.
struct PoolCounts {
  std::size_t slabs;
  std::size_t sharedSlabs;
  std::size_t arenaChunks;
};
PoolCounts poolCounts() noexcept;

}  // namespace kiv::containers

#endif
