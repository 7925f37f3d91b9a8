#include "containers/block_pool.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

// How it works. Blocks live in slabs of 64 KiB, aligned to their size, so a block finds its
// slab by masking its address; each slab serves one size class. Each slab belongs to one
// thread's heap, which takes blocks from its slabs and gives them back without any lock; a
// block freed by another thread goes onto the slab's remote list (lock-free) and returns to
// the owner when it runs short. Blocks are taken lowest address first, so the records and
// items of a load lie together and in order however often they are made and freed, as fresh
// heap memory would. Slabs are kept for the life of the process. When a thread ends its slabs
// go to a shared heap, guarded by one lock, which also serves threads that are past their end
// (their remaining thread_local and static destructors).
//
// Under AddressSanitizer every block that is not handed out is poisoned, and a block handed
// out is addressable only up to the size asked for, so that the pool's own bounds are
// checked too (the poisoning macros do nothing in other builds). A block on a slab's remote
// list keeps its link addressable until its owner takes it back.
constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kMinBlock = 16;

// Size classes: 16-byte steps to 256, 64-byte steps to 1024, 128-byte steps to 2048.
constexpr int kFineClasses = 16;
constexpr int kMediumClasses = 12;
constexpr int kCoarseClasses = 8;
constexpr int kClassCount = kFineClasses + kMediumClasses + kCoarseClasses;

constexpr int classOf(std::size_t size) {
  if (size <= 256) return size == 0 ? 0 : static_cast<int>((size + 15) / 16) - 1;
  if (size <= 1024) return kFineClasses + static_cast<int>((size - 256 + 63) / 64) - 1;
  return kFineClasses + kMediumClasses + static_cast<int>((size - 1024 + 127) / 128) - 1;
}

constexpr std::size_t blockSizeOf(int sizeClass) {
  if (sizeClass < kFineClasses) return static_cast<std::size_t>(sizeClass + 1) * 16;
  if (sizeClass < kFineClasses + kMediumClasses)
    return 256 + static_cast<std::size_t>(sizeClass - kFineClasses + 1) * 64;
  return 1024 + static_cast<std::size_t>(sizeClass - kFineClasses - kMediumClasses + 1) * 128;
}

static_assert(classOf(kiv::containers::kMaxPooledBlock) == kClassCount - 1, "the last class ends the pool");
static_assert(blockSizeOf(classOf(100)) >= 100 && blockSizeOf(classOf(1592)) >= 1592,
              "classes hold their sizes");

struct FreeBlock {
  FreeBlock* next;
};

struct Heap;

constexpr std::size_t kBitWords = 64;  // enough for the blocks of one slab, checked below

// What a 64 KiB region of the pool is: a slab of equal blocks, or a chunk of a load's arena.
enum class RegionKind : std::uint32_t { Slab, ArenaChunk };

struct Slab {
  RegionKind kind = RegionKind::Slab;
  std::atomic<Heap*> owner{nullptr};            // the heap that takes and gives back blocks directly
  std::atomic<FreeBlock*> remoteFree{nullptr};  // blocks freed by other threads
  Slab* next = nullptr;                         // in the owner's list of this size class
  std::uint32_t blockSize = 0;
  std::uint32_t words = 0;      // the words of freeBits in use
  std::uint32_t firstWord = 0;  // no free block lies below this word of freeBits
  // A block's number is its offset divided by the block size: the offset shifted right by
  // the size's power of two, times the inverse of its odd part (exact for multiples).
  std::uint32_t indexShift = 0;
  std::uint32_t indexInverse = 0;
  // One bit a block, set while it is free. Blocks are taken lowest address first.
  std::uint64_t freeBits[kBitWords] = {};
};

constexpr std::size_t kFirstBlockOffset = (sizeof(Slab) + 63) / 64 * 64;
static_assert((kSlabSize - kFirstBlockOffset) / kMinBlock <= kBitWords * 64,
              "one bit for each block of a slab");
static_assert(kFirstBlockOffset % alignof(std::max_align_t) == 0, "blocks are aligned");

Slab* slabOf(void* block) {
  auto* bytes = static_cast<unsigned char*>(block);
  return reinterpret_cast<Slab*>(bytes - (reinterpret_cast<std::uintptr_t>(block) & (kSlabSize - 1)));
}

std::uint32_t blockIndex(const Slab* slab, const void* block) {
  const auto offset =
      static_cast<std::uint32_t>(static_cast<const unsigned char*>(block) -
                                 reinterpret_cast<const unsigned char*>(slab) - kFirstBlockOffset);
  return (offset >> slab->indexShift) * slab->indexInverse;
}

void markFree(Slab* slab, const void* block) {
  const std::uint32_t index = blockIndex(slab, block);
  const std::uint32_t word = index / 64;
  slab->freeBits[word] |= std::uint64_t{1} << (index % 64);
  if (word < slab->firstWord) slab->firstWord = word;
}

struct Heap {
  Slab* current[kClassCount];  // where blocks of each class are taken from
  Slab* slabs[kClassCount];    // every slab of this heap, by class
  bool ended;                  // the thread's end has passed: use the shared heap
};

// Takes back every block that other threads freed in the slab.
void collectRemote(Slab* slab) {
  FreeBlock* remote = slab->remoteFree.exchange(nullptr, std::memory_order_acquire);
  while (remote != nullptr) {
    FreeBlock* following = remote->next;
    ASAN_POISON_MEMORY_REGION(remote, sizeof(FreeBlock));
    markFree(slab, remote);
    remote = following;
  }
}

inline void* popFrom(Slab* slab) {
  for (std::uint32_t word = slab->firstWord; word < slab->words; ++word) {
    const std::uint64_t bits = slab->freeBits[word];
    if (bits == 0) continue;
    slab->firstWord = word;
    slab->freeBits[word] = bits & (bits - 1);
    const std::size_t index = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
    return reinterpret_cast<unsigned char*>(slab) + kFirstBlockOffset + index * slab->blockSize;
  }
  slab->firstWord = slab->words;
  return nullptr;
}

std::atomic<std::size_t> g_slabCount{0};

Slab* newSlab(Heap* heap, int sizeClass) {
  void* memory = ::operator new (kSlabSize, std::align_val_t{kSlabSize}, std::nothrow);
  if (memory == nullptr) return nullptr;
  g_slabCount.fetch_add(1, std::memory_order_relaxed);
  auto* slab = new (memory) Slab;
  slab->owner.store(heap, std::memory_order_relaxed);
  const std::size_t blockSize = blockSizeOf(sizeClass);
  const std::size_t blocks = (kSlabSize - kFirstBlockOffset) / blockSize;
  slab->blockSize = static_cast<std::uint32_t>(blockSize);
  slab->words = static_cast<std::uint32_t>((blocks + 63) / 64);
  std::uint32_t odd = slab->blockSize;
  while ((odd & 1U) == 0) {
    odd >>= 1;
    ++slab->indexShift;
  }
  std::uint32_t inverse = odd;  // Newton's iteration doubles the correct low bits each step
  for (int step = 0; step < 5; ++step) inverse *= 2U - odd * inverse;
  slab->indexInverse = inverse;
  for (std::size_t word = 0; word < slab->words; ++word) {
    const std::size_t left = blocks - word * 64;
    slab->freeBits[word] = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
  }
  slab->next = heap->slabs[sizeClass];
  heap->slabs[sizeClass] = slab;
  ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(memory) + kFirstBlockOffset,
                            kSlabSize - kFirstBlockOffset);
  return slab;
}

void* allocateFrom(Heap* heap, int sizeClass) {
  if (Slab* current = heap->current[sizeClass]) {
    if (void* block = popFrom(current)) return block;
  }
  // The current slab is used up: look for room in the others, then make a new one.
  for (Slab* slab = heap->slabs[sizeClass]; slab != nullptr; slab = slab->next) {
    collectRemote(slab);
    if (void* block = popFrom(slab)) {
      heap->current[sizeClass] = slab;
      return block;
    }
  }
  Slab* slab = newSlab(heap, sizeClass);
  if (slab == nullptr) return nullptr;
  heap->current[sizeClass] = slab;
  return popFrom(slab);
}

void releaseTo(Heap* heap, void* memory) {
  auto* block = static_cast<FreeBlock*>(memory);
  Slab* slab = slabOf(memory);
  if (slab->owner.load(std::memory_order_relaxed) == heap) {
    ASAN_POISON_MEMORY_REGION(memory, slab->blockSize);
    markFree(slab, memory);
    return;
  }
  ASAN_UNPOISON_MEMORY_REGION(memory, sizeof(FreeBlock));
  ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(memory) + sizeof(FreeBlock),
                            slab->blockSize - sizeof(FreeBlock));
  FreeBlock* head = slab->remoteFree.load(std::memory_order_relaxed);
  do {
    block->next = head;
  } while (!slab->remoteFree.compare_exchange_weak(head, block, std::memory_order_release,
                                                   std::memory_order_relaxed));
}

// Arenas. While a thread has an arena open, the blocks it asks for are cut one after the
// other from chunks of 64 KiB, aligned like slabs: a dialog's records and texts then lie in
// the order they were made, with nothing to search for. Each block is still released on its
// own, on any thread; a chunk goes back to the heap once it is closed (full, or its arena
// ended) and all its blocks are released. Its balance starts high so that releases cannot
// empty it while it is open; on closing the blocks it never handed out are taken off.
struct ArenaChunk {
  RegionKind kind = RegionKind::ArenaChunk;
  std::atomic<std::int64_t> balance{0};
  std::size_t used = 0;        // offset of the next block
  std::int64_t handedOut = 0;  // blocks cut from it so far (its thread's own count)
};

constexpr std::int64_t kOpenBalance = std::int64_t{1} << 62;
constexpr std::size_t kFirstArenaOffset = (sizeof(ArenaChunk) + 63) / 64 * 64;

std::atomic<std::size_t> g_arenaChunkCount{0};

struct ArenaState {
  int depth;            // arenas opened on this thread and not yet closed
  ArenaChunk* current;  // where blocks are cut from
};
thread_local ArenaState t_arena = {0, nullptr};

// Chunks given back are kept for the next load, up to this many (32 MiB, a large dialog's
// worth or two): memory fresh from the system costs a page fault per 4 KiB on first touch,
// which is more than all the work a load does with it.
constexpr std::size_t kKeptChunks = 512;

struct KeptChunks {
  std::mutex lock;
  std::vector<void*> chunks;
};

KeptChunks& keptChunks() {
  static auto* kept = new KeptChunks;  // never destroyed: chunks may be given back at any time
  return *kept;
}

void releaseChunk(ArenaChunk* chunk) {
  chunk->~ArenaChunk();
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<unsigned char*>(chunk) + kFirstArenaOffset,
                            kSlabSize - kFirstArenaOffset);
  g_arenaChunkCount.fetch_sub(1, std::memory_order_relaxed);
  KeptChunks& kept = keptChunks();
  {
    const std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.chunks.size() < kKeptChunks) {
      kept.chunks.push_back(chunk);
      return;
    }
  }
  ASAN_UNPOISON_MEMORY_REGION(chunk, kSlabSize);
  ::operator delete (static_cast<void*>(chunk), std::align_val_t{kSlabSize});
}

void* newChunkMemory() {
  KeptChunks& kept = keptChunks();
  {
    const std::lock_guard<std::mutex> guard(kept.lock);
    if (!kept.chunks.empty()) {
      void* memory = kept.chunks.back();
      kept.chunks.pop_back();
      return memory;
    }
    // Room for every chunk kept, reserved before any is: giving one back never allocates.
    if (kept.chunks.capacity() < kKeptChunks) kept.chunks.reserve(kKeptChunks);
  }
  return ::operator new (kSlabSize, std::align_val_t{kSlabSize}, std::nothrow);
}

void closeChunk(ArenaChunk* chunk) {
  if (chunk == nullptr) return;
  const std::int64_t unused = kOpenBalance - chunk->handedOut;
  if (chunk->balance.fetch_sub(unused, std::memory_order_acq_rel) == unused) releaseChunk(chunk);
}

void* cutFromArena(std::size_t size) {
  const std::size_t rounded = (size + kMinBlock - 1) / kMinBlock * kMinBlock;
  ArenaChunk* chunk = t_arena.current;
  if (chunk == nullptr || chunk->used + rounded > kSlabSize) {
    closeChunk(chunk);
    t_arena.current = nullptr;
    void* memory = newChunkMemory();
    if (memory == nullptr) return nullptr;
    g_arenaChunkCount.fetch_add(1, std::memory_order_relaxed);
    chunk = new (memory) ArenaChunk;
    chunk->balance.store(kOpenBalance, std::memory_order_relaxed);
    chunk->used = kFirstArenaOffset;
    ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(memory) + kFirstArenaOffset,
                              kSlabSize - kFirstArenaOffset);
    t_arena.current = chunk;
  }
  void* block = reinterpret_cast<unsigned char*>(chunk) + chunk->used;
  chunk->used += rounded;
  ++chunk->handedOut;
  return block;
}

void releaseToChunk(ArenaChunk* chunk, void* block, std::size_t size) {
  ASAN_POISON_MEMORY_REGION(block, size);
  if (chunk->balance.fetch_sub(1, std::memory_order_acq_rel) == 1) releaseChunk(chunk);
}

// The heap of ended threads' slabs, used under its lock.
struct SharedHeap {
  std::mutex lock;
  Heap heap{};
  std::size_t slabCount = 0;
};

SharedHeap& sharedHeap() {
  static auto* shared = new SharedHeap;  // never destroyed: blocks may outlive every static
  return *shared;
}

// Trivially destructible, so that it can still be read after the thread's end.
thread_local Heap t_heap = {};
thread_local bool t_retiring = false;  // the hand-over below is arranged

// Hands the ending thread's slabs to the shared heap.
struct HeapRetirement {
  HeapRetirement() = default;
  HeapRetirement(const HeapRetirement&) = delete;
  HeapRetirement& operator=(const HeapRetirement&) = delete;
  ~HeapRetirement() {
    Heap& heap = t_heap;
    heap.ended = true;
    SharedHeap& shared = sharedHeap();
    const std::lock_guard<std::mutex> guard(shared.lock);
    for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
      Slab* slab = heap.slabs[sizeClass];
      while (slab != nullptr) {
        Slab* following = slab->next;
        slab->owner.store(&shared.heap, std::memory_order_relaxed);
        slab->next = shared.heap.slabs[sizeClass];
        shared.heap.slabs[sizeClass] = slab;
        ++shared.slabCount;
        slab = following;
      }
      heap.slabs[sizeClass] = nullptr;
      heap.current[sizeClass] = nullptr;
    }
  }
};

thread_local HeapRetirement t_retirement;

void* takeBlockFromAnySlab(int sizeClass) {
  Heap& heap = t_heap;
  if (!heap.ended) {
    if (!t_retiring) {
      t_retiring = true;
      static_cast<void>(&t_retirement);  // arranges the hand-over
    }
    return allocateFrom(&heap, sizeClass);
  }
  SharedHeap& shared = sharedHeap();
  const std::lock_guard<std::mutex> guard(shared.lock);
  return allocateFrom(&shared.heap, sizeClass);
}

// The usual case inline: the current slab of the class has a free block. (An ended thread's
// heap has no current slabs.)
inline void* takeBlock(int sizeClass) {
  if (Slab* slab = t_heap.current[sizeClass]; slab != nullptr) {
    if (void* block = popFrom(slab)) return block;
  }
  return takeBlockFromAnySlab(sizeClass);
}

void putBlock(void* block) {
  Heap& heap = t_heap;
  if (!heap.ended) {
    releaseTo(&heap, block);
    return;
  }
  SharedHeap& shared = sharedHeap();
  const std::lock_guard<std::mutex> guard(shared.lock);
  releaseTo(&shared.heap, block);
}

}  // namespace

namespace kiv::containers {

PoolCounts poolCounts() noexcept {
  SharedHeap& shared = sharedHeap();
  const std::lock_guard<std::mutex> guard(shared.lock);
  return {g_slabCount.load(std::memory_order_relaxed), shared.slabCount,
          g_arenaChunkCount.load(std::memory_order_relaxed)};
}

void openBlockArena() noexcept { ++t_arena.depth; }

void closeBlockArena() noexcept {
  if (t_arena.depth == 0 || --t_arena.depth > 0) return;
  closeChunk(t_arena.current);
  t_arena.current = nullptr;
}

void* allocateBlock(std::size_t size) noexcept {
  if (size > kMaxPooledBlock) return ::operator new(size, std::nothrow);
  void* block = nullptr;
  if (t_arena.depth > 0) block = cutFromArena(size);
  if (block == nullptr) block = takeBlock(classOf(size));
  ASAN_UNPOISON_MEMORY_REGION(block, block != nullptr ? size : 0);
  return block;
}

void releaseBlock(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > kMaxPooledBlock) {
    ::operator delete(block);
    return;
  }
  // Slabs and arena chunks are aligned to their size and begin with their kind.
  auto* region = reinterpret_cast<RegionKind*>(reinterpret_cast<unsigned char*>(slabOf(block)));
  if (*region == RegionKind::ArenaChunk) {
    releaseToChunk(reinterpret_cast<ArenaChunk*>(region), block, size);
  } else {
    putBlock(block);
  }
}

}  // namespace kiv::containers
