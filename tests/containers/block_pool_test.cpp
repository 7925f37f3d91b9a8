/*
 * Exercises the block allocator behind the hash table items, from one thread and across several.
 * Items are made and deleted in bulk, and poolCounts() then shows whether freed blocks were used
 * again or new slabs had to be made. Where two slab counts are compared, the first is taken while
 * a full batch is alive, so an equal batch made later should need no more. Other cases run whole
 * tables on top of the items, and a build with AddressSanitizer also checks which bytes of a block
 * may be touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <optional>
#endif

#include "containers/block_pool.h"
#include "kivApi/typed_tables.h"

namespace {

using kiv::containers::poolCounts;

// The caller owns the items and must pass them to destroy().
std::vector<KivWordPItem*> makeItems(std::size_t count) {
  std::vector<KivWordPItem*> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back(new KivWordPItem(nullptr));
  return items;
}

// Clearing the vector leaves no dangling pointers, so the caller can fill it again.
void destroy(std::vector<KivWordPItem*>& items) {
  for (KivWordPItem* item : items) delete item;
  items.clear();
}

TEST(BlockPool, ReusedBlocksAreHandedOutInAddressOrderWithinTheirSlab) {
  std::vector<KivWordPItem*> first = makeItems(1500);
  const std::size_t slabs = poolCounts().slabs;
  // Freed in a scrambled order, as a table frees by bucket.
  std::reverse(first.begin(), first.begin() + 700);
  // Mixes a block from the late part of the batch into the early frees, so the order is not merely
  // two monotonic runs.
  std::swap(first[3], first[1200]);
  destroy(first);

  std::vector<KivWordPItem*> second = makeItems(1500);
  EXPECT_EQ(poolCounts().slabs, slabs) << "the freed blocks are used again";
  std::size_t descending = 0;
  // Counts each item that lies at a lower address than the one before it. Three slabs, each used
  // in ascending order, have two joins and so give at most 2, below the slab count.
  for (std::size_t i = 1; i < second.size(); ++i) descending += second[i] < second[i - 1] ? 1 : 0;
  EXPECT_LT(descending, slabs) << "a step back only where one slab is used up and the next begins";
  destroy(second);
}

TEST(BlockPool, ItemsOfOtherSizesUseTheHeap) {
  struct Larger : KivHashTableItem {
    char payload[300] = {};
  };
  // At an equal size the test would no longer cover items of another size, so the build stops.
  static_assert(sizeof(Larger) != sizeof(KivWordPItem));
  KivHashTable table;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(table.Add(std::to_string(i).c_str(), new Larger, false));
  // An operator new declared in a class hides the global forms, so if the item class has its own,
  // this line and the placement new below compile only while it offers those forms too.
  auto* nothrow = new (std::nothrow) Larger;
  ASSERT_NE(nothrow, nullptr);
  delete nothrow;
  alignas(KivHashTableItem) unsigned char storage[sizeof(KivWordPItem)];
  auto* placed = new (storage) KivWordPItem(nullptr);
  // The storage is on the stack, so only the destructor runs; a delete would release memory that
  // no allocator handed out.
  placed->~KivWordPItem();
  table.Reset();
}

TEST(BlockPool, BlocksFreedOnAnotherThreadReturnToTheirOwner) {
  std::vector<KivWordPItem*> items = makeItems(3000);
  const std::size_t slabs = poolCounts().slabs;
  for (int round = 0; round < 20; ++round) {
    std::thread freeing([&items] { destroy(items); });
    // Joining first means that all 3000 blocks are released before the refill. Without reuse, the
    // 20 rounds would need room for 60,000 further items.
    freeing.join();
    items = makeItems(3000);
  }
  EXPECT_EQ(poolCounts().slabs, slabs) << "no new slab while freed blocks wait";
  destroy(items);
}

TEST(BlockPool, AnEndedThreadHandsItsSlabsOverAndItsItemsStayValid) {
  std::vector<KivWordPItem*> items;
  // A made-up address that the test only compares, to show that the items' contents outlive their
  // thread.
  KivWord* record = reinterpret_cast<KivWord*>(std::uintptr_t{0x1234});
  std::thread making([&items, record] {
    for (int i = 0; i < 2000; ++i) items.push_back(new KivWordPItem(record));
  });
  making.join();
  EXPECT_GE(poolCounts().sharedSlabs, 1u);
  for (const KivWordPItem* item : items) ASSERT_EQ(item->record, record);
  destroy(items);
  std::vector<KivWordPItem*> again = makeItems(2000);
  destroy(again);
}

TEST(BlockPool, MakingOnOneThreadAndFreeingOnAnotherStaysBounded) {
  std::mutex lock;
  std::vector<KivWordPItem*> handedOver;
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    for (;;) {
      std::vector<KivWordPItem*> batch;
      {
        const std::lock_guard<std::mutex> guard(lock);
        // Swapping keeps the lock short: the deletes run after it is released.
        batch.swap(handedOver);
      }
      if (batch.empty() && done.load()) break;
      destroy(batch);
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 1000; ++round) {
    std::vector<KivWordPItem*> batch = makeItems(500);
    for (;;) {
      const std::lock_guard<std::mutex> guard(lock);
      // Holds the producer back. Batches are 500, so the queue grows from 4500 to at most 5000;
      // with 5000 more in the consumer's hands and 500 in the producer's, about 10,500 are alive.
      // The guard is released on each retry, which lets the consumer in.
      if (handedOver.size() < 5000) {
        handedOver.insert(handedOver.end(), batch.begin(), batch.end());
        break;
      }
    }
  }
  done.store(true);
  consumer.join();
  // 500,000 items pass through, never more than about 11,000 at once (20 slabs' worth).
  EXPECT_LT(poolCounts().slabs, 200u) << "freed blocks are made again, not left behind";
}

TEST(BlockPool, TablesOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<KivPhrase*> records(3000);
      for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = reinterpret_cast<KivPhrase*>(static_cast<std::uintptr_t>(16 * (i + 1)));
      }
      KivPhraseTable table;
      for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < records.size(); ++i) {
          const std::string key = "t" + std::to_string(t) + "-p" + std::to_string(i);
          if (!table.Add(key.c_str(), records[i], false)) ++failures;
        }
        for (std::size_t i = 0; i < records.size(); i += 7) {
          const std::string key = "t" + std::to_string(t) + "-p" + std::to_string(i);
          if (table.Lookup(key.c_str()) != records[i]) ++failures;
        }
        // The next round adds the same keys, so the table is emptied first.
        table.Reset();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the pool checks its own bounds: a free block is poisoned, and a block
// handed out is addressable only up to the size asked for.
TEST(BlockPool, UnderAddressSanitizerOnlyTheBytesAskedForAreAddressable) {
  using kiv::containers::allocateBlock;
  using kiv::containers::releaseBlock;
  struct Case {
    std::size_t size;
    bool arena;
  };
  for (const Case c : {Case{20, false}, Case{100, false}, Case{20, true}, Case{333, true}}) {
    // Declared inside the loop so that the arena, when there is one, outlives the release and the
    // checks after it.
    std::optional<kiv::containers::BlockArena> arena;
    if (c.arena) arena.emplace();
    auto* block = static_cast<unsigned char*>(allocateBlock(c.size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(__asan_region_is_poisoned(block, c.size), nullptr) << c.size;
    // For 20 bytes, offsets 0 to 19 are addressable and offset 20 is the first that must not be.
    EXPECT_TRUE(__asan_address_is_poisoned(block + c.size)) << c.size << " bytes asked for";
    releaseBlock(block, c.size);
    EXPECT_TRUE(__asan_address_is_poisoned(block)) << c.size << " bytes, released";
    EXPECT_TRUE(__asan_address_is_poisoned(block + c.size - 1)) << c.size << " bytes, released";
  }
  // Freed on another thread: poisoned but for the link to the owner's remote list.
  auto* block = static_cast<unsigned char*>(allocateBlock(48));
  std::thread([block] { releaseBlock(block, 48); }).join();
  EXPECT_TRUE(__asan_address_is_poisoned(block + 16));
  EXPECT_TRUE(__asan_address_is_poisoned(block + 47));
}
#endif

}  // namespace
