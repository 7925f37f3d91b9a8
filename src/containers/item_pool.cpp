#include "containers/item_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "kivApi/typed_tables.h"

// Under AddressSanitizer every item comes from the global heap, so that a leaked or reused
// item is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KIV_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KIV_ITEM_POOL 0
#endif
#endif
#ifndef KIV_ITEM_POOL
#define KIV_ITEM_POOL 1
#endif

namespace {

constexpr std::size_t kBlockSize = sizeof(KivPhrasePItem);
static_assert(sizeof(KivAudioPItem) == kBlockSize && sizeof(KivHelpPItem) == kBlockSize &&
                  sizeof(KivWordPItem) == kBlockSize && sizeof(KivModulePItem) == kBlockSize &&
                  sizeof(KivProfilePItem) == kBlockSize,
              "the pointer items share one block size");
static_assert(kBlockSize % alignof(std::max_align_t) == 0, "blocks stay aligned one after the other");

#if KIV_ITEM_POOL

// How it works. Blocks live in slabs of 64 KiB, aligned to their size, so a block finds its
// slab by masking its address. Each slab belongs to one thread's heap, which takes blocks
// from its slabs and gives them back without any lock; a block freed by another thread goes
// onto the slab's remote list (lock-free) and returns to the owner when it runs short.
// Blocks are taken lowest address first, so a table's items lie together and in order
// however often tables are filled and emptied, as fresh heap memory would. Slabs are kept for the life of the
// process. When a thread ends its slabs go to a shared heap, guarded by one lock, which also serves threads
// that are past their end (their remaining thread_local and static destructors).
constexpr std::size_t kSlabSize = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Heap;

constexpr std::size_t kBitWords = 10;  // enough for the blocks of one slab, checked below

struct Slab {
  std::atomic<Heap*> owner{nullptr};            // the heap that takes and gives back blocks directly
  std::atomic<FreeBlock*> remoteFree{nullptr};  // blocks freed by other threads
  Slab* next = nullptr;                         // in the owner's list
  std::size_t firstWord = 0;                    // no free block lies below this word of freeBits
  // One bit a block, set while it is free. Blocks are taken lowest address first, so a
  // table filled after others were emptied still gets its items in address order.
  std::uint64_t freeBits[kBitWords] = {};
};

constexpr std::size_t kFirstBlockOffset = (sizeof(Slab) + kBlockSize - 1) / kBlockSize * kBlockSize;
constexpr std::size_t kBlocksPerSlab = (kSlabSize - kFirstBlockOffset) / kBlockSize;
static_assert(kBlocksPerSlab >= 64 && kBlocksPerSlab <= kBitWords * 64, "one bit for each block of a slab");

Slab* slabOf(void* block) {
  auto* bytes = static_cast<unsigned char*>(block);
  return reinterpret_cast<Slab*>(bytes - (reinterpret_cast<std::uintptr_t>(block) & (kSlabSize - 1)));
}

std::size_t blockIndex(const Slab* slab, const void* block) {
  return (static_cast<const unsigned char*>(block) - reinterpret_cast<const unsigned char*>(slab) -
          kFirstBlockOffset) /
         kBlockSize;
}

void markFree(Slab* slab, const void* block) {
  const std::size_t index = blockIndex(slab, block);
  const std::size_t word = index / 64;
  slab->freeBits[word] |= std::uint64_t{1} << (index % 64);
  if (word < slab->firstWord) slab->firstWord = word;
}

struct Heap {
  Slab* current;  // where blocks are taken from
  Slab* slabs;    // every slab of this heap
  bool ended;     // the thread's end has passed: use the shared heap
};

// Takes back every block that other threads freed in the slab.
void collectRemote(Slab* slab) {
  FreeBlock* remote = slab->remoteFree.exchange(nullptr, std::memory_order_acquire);
  while (remote != nullptr) {
    FreeBlock* following = remote->next;
    markFree(slab, remote);
    remote = following;
  }
}

void* popFrom(Slab* slab) {
  for (std::size_t word = slab->firstWord; word < kBitWords; ++word) {
    const std::uint64_t bits = slab->freeBits[word];
    if (bits == 0) continue;
    slab->firstWord = word;
    slab->freeBits[word] = bits & (bits - 1);
    const std::size_t index = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
    return reinterpret_cast<unsigned char*>(slab) + kFirstBlockOffset + index * kBlockSize;
  }
  slab->firstWord = kBitWords;
  return nullptr;
}

std::atomic<std::size_t> g_slabCount{0};

Slab* newSlab(Heap* heap) {
  void* memory = ::operator new (kSlabSize, std::align_val_t{kSlabSize}, std::nothrow);
  if (memory == nullptr) return nullptr;
  g_slabCount.fetch_add(1, std::memory_order_relaxed);
  auto* slab = new (memory) Slab;
  slab->owner.store(heap, std::memory_order_relaxed);
  for (std::size_t word = 0; word < kBitWords; ++word) {
    const std::size_t blocks = kBlocksPerSlab > word * 64 ? kBlocksPerSlab - word * 64 : 0;
    slab->freeBits[word] = blocks >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << blocks) - 1;
  }
  slab->next = heap->slabs;
  heap->slabs = slab;
  return slab;
}

void* allocateFrom(Heap* heap) {
  if (heap->current != nullptr) {
    if (void* block = popFrom(heap->current)) return block;
  }
  // The current slab is used up: look for room in the others, then make a new one.
  for (Slab* slab = heap->slabs; slab != nullptr; slab = slab->next) {
    collectRemote(slab);
    if (void* block = popFrom(slab)) {
      heap->current = slab;
      return block;
    }
  }
  Slab* slab = newSlab(heap);
  if (slab == nullptr) return nullptr;
  heap->current = slab;
  return popFrom(slab);
}

void releaseTo(Heap* heap, void* memory) {
  auto* block = static_cast<FreeBlock*>(memory);
  Slab* slab = slabOf(memory);
  if (slab->owner.load(std::memory_order_relaxed) == heap) {
    markFree(slab, memory);
    return;
  }
  FreeBlock* head = slab->remoteFree.load(std::memory_order_relaxed);
  do {
    block->next = head;
  } while (!slab->remoteFree.compare_exchange_weak(head, block, std::memory_order_release,
                                                   std::memory_order_relaxed));
}

// The heap of ended threads' slabs, used under its lock.
struct SharedHeap {
  std::mutex lock;
  Heap heap{nullptr, nullptr, false};
  std::size_t slabCount = 0;
};

SharedHeap& sharedHeap() {
  static auto* shared = new SharedHeap;  // never destroyed: items may outlive every static
  return *shared;
}

// Trivially destructible, so that it can still be read after the thread's end.
thread_local Heap t_heap = {nullptr, nullptr, false};

// Hands the ending thread's slabs to the shared heap.
struct HeapRetirement {
  HeapRetirement() = default;
  HeapRetirement(const HeapRetirement&) = delete;
  HeapRetirement& operator=(const HeapRetirement&) = delete;
  ~HeapRetirement() {
    Heap& heap = t_heap;
    heap.ended = true;
    if (heap.slabs == nullptr) return;
    SharedHeap& shared = sharedHeap();
    const std::lock_guard<std::mutex> guard(shared.lock);
    Slab* slab = heap.slabs;
    while (slab != nullptr) {
      Slab* following = slab->next;
      slab->owner.store(&shared.heap, std::memory_order_relaxed);
      slab->next = shared.heap.slabs;
      shared.heap.slabs = slab;
      ++shared.slabCount;
      slab = following;
    }
    heap.slabs = nullptr;
    heap.current = nullptr;
  }
};

thread_local HeapRetirement t_retirement;

void* takeBlock() {
  Heap& heap = t_heap;
  if (!heap.ended) {
    if (heap.slabs == nullptr) static_cast<void>(&t_retirement);  // arranges the hand-over
    return allocateFrom(&heap);
  }
  SharedHeap& shared = sharedHeap();
  const std::lock_guard<std::mutex> guard(shared.lock);
  return allocateFrom(&shared.heap);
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

#endif

}  // namespace

namespace kiv::containers {

std::size_t pooledItemSize() noexcept { return kBlockSize; }

PoolCounts poolCounts() noexcept {
#if KIV_ITEM_POOL
  SharedHeap& shared = sharedHeap();
  const std::lock_guard<std::mutex> guard(shared.lock);
  return {g_slabCount.load(std::memory_order_relaxed), shared.slabCount};
#else
  return {0, 0};
#endif
}

void* allocateItem(std::size_t size) noexcept {
#if KIV_ITEM_POOL
  if (size == kBlockSize) return takeBlock();
#endif
  return ::operator new(size, std::nothrow);
}

void releaseItem(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
#if KIV_ITEM_POOL
  if (size == kBlockSize) {
    putBlock(block);
    return;
  }
#else
  static_cast<void>(size);
#endif
  ::operator delete(block);
}

}  // namespace kiv::containers
