/*
 * Tests the memory behind table items: whether freed blocks are used again, in what order, and
 * what happens when they pass between threads. Several tests make a batch of items, note the slab
 * count, free the batch and make it again, so that an unchanged or bounded count shows reuse.
 * Checks of slab counts make sense only when the pool is in use, so the tests ask for that first
 * and otherwise skip or leave those checks out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "containers/item_pool.h"
#include "kivApi/typed_tables.h"

namespace {

using kiv::containers::poolCounts;

// Makes and deletes one item before reading the count, because a count of zero could otherwise
// just mean that nothing had been made yet.
bool poolIsOn() {
  delete new KivWordPItem(nullptr);
  return poolCounts().slabs > 0;
}

std::vector<KivWordPItem*> makeItems(std::size_t count) {
  std::vector<KivWordPItem*> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back(new KivWordPItem(nullptr));
  return items;
}

void destroy(std::vector<KivWordPItem*>& items) {
  for (KivWordPItem* item : items) delete item;
  items.clear();
}

TEST(ItemPool, ReusedBlocksAreHandedOutInAddressOrderWithinTheirSlab) {
  if (!poolIsOn()) GTEST_SKIP() << "items come from the heap in this build";
  std::vector<KivWordPItem*> first = makeItems(1500);
  const std::size_t slabs = poolCounts().slabs;
  // Freed in a scrambled order, as a table frees by bucket.
  std::reverse(first.begin(), first.begin() + 700);
  std::swap(first[3], first[1200]);
  destroy(first);

  std::vector<KivWordPItem*> second = makeItems(1500);
  EXPECT_EQ(poolCounts().slabs, slabs) << "the freed blocks are used again";
  std::size_t descending = 0;
  // Counts steps to a lower address. If blocks ascend within a slab, only a change of slab can
  // step back, and n slabs used in turn have at most n - 1 changes, hence the strict comparison.
  for (std::size_t i = 1; i < second.size(); ++i) descending += second[i] < second[i - 1] ? 1 : 0;
  EXPECT_LT(descending, slabs) << "a step back only where one slab is used up and the next begins";
  destroy(second);
}

TEST(ItemPool, ItemsOfOtherSizesUseTheHeap) {
  struct Larger : KivHashTableItem {
    char payload[300] = {};
  };
  static_assert(sizeof(Larger) != sizeof(KivWordPItem));
  KivHashTable table;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(table.Add(std::to_string(i).c_str(), new Larger, false));
  // A class that declares its own operator new hides the global nothrow and placement forms, so
  // these lines also check that both forms still compile for items.
  auto* nothrow = new (std::nothrow) Larger;
  ASSERT_NE(nothrow, nullptr);
  delete nothrow;
  alignas(KivHashTableItem) unsigned char storage[sizeof(KivWordPItem)];
  auto* placed = new (storage) KivWordPItem(nullptr);
  // Destroyed by hand, since delete would try to free stack storage.
  placed->~KivWordPItem();
  table.Reset();
}

TEST(ItemPool, BlocksFreedOnAnotherThreadReturnToTheirOwner) {
  if (!poolIsOn()) GTEST_SKIP() << "items come from the heap in this build";
  std::vector<KivWordPItem*> items = makeItems(3000);
  const std::size_t slabs = poolCounts().slabs;
  for (int round = 0; round < 20; ++round) {
    std::thread freeing([&items] { destroy(items); });
    // After the join all blocks are free and no other thread uses the vector, so it can be
    // refilled without a lock.
    freeing.join();
    items = makeItems(3000);
  }
  EXPECT_EQ(poolCounts().slabs, slabs) << "no new slab while freed blocks wait";
  destroy(items);
}

TEST(ItemPool, AnEndedThreadHandsItsSlabsOverAndItsItemsStayValid) {
  std::vector<KivWordPItem*> items;
  // An invented address that is compared but never followed.
  KivWord* record = reinterpret_cast<KivWord*>(std::uintptr_t{0x1234});
  std::thread making([&items, record] {
    for (int i = 0; i < 2000; ++i) items.push_back(new KivWordPItem(record));
  });
  making.join();
  if (poolIsOn()) {
    EXPECT_GE(poolCounts().sharedSlabs, 1u);
  }
  for (const KivWordPItem* item : items) ASSERT_EQ(item->record, record);
  destroy(items);
  std::vector<KivWordPItem*> again = makeItems(2000);
  destroy(again);
}

TEST(ItemPool, MakingOnOneThreadAndFreeingOnAnotherStaysBounded) {
  std::mutex lock;
  std::vector<KivWordPItem*> handedOver;
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    for (;;) {
      std::vector<KivWordPItem*> batch;
      {
        const std::lock_guard<std::mutex> guard(lock);
        // Swapping takes everything at once; the items are destroyed after the lock is released.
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
      // The queue grows by 500 from at most 4500, so it holds 5000 at most. With 5000 in the
      // consumer's hands and 500 in a new batch, about 10,500 items exist at once. The guard is
      // released on each retry, which lets the consumer in.
      if (handedOver.size() < 5000) {
        handedOver.insert(handedOver.end(), batch.begin(), batch.end());
        break;
      }
    }
  }
  done.store(true);
  consumer.join();
  // 500,000 items pass through, never more than about 11,000 at once (20 slabs' worth).
  if (poolIsOn()) {
    EXPECT_LT(poolCounts().slabs, 200u) << "freed blocks are made again, not left behind";
  }
}

TEST(ItemPool, TablesOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<KivPhrase*> records(3000);
      for (std::size_t i = 0; i < records.size(); ++i) {
        // The addresses run from 16 to 48000, distinct and never null, and serve only for
        // comparison.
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
        table.Reset();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
