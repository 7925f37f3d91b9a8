// KivHashTable (as the typed tables use it) against std::unordered_map<std::string, T*>
// holding the same keys: adding, finding (present and absent keys) and walking every entry,
// at 1,000, 10,000 and 100,000 keys. The keys are what the library stores: phrase labels
// ("maria-p12") and word texts. The baseline gets its keys as ready std::strings, the
// table as C texts, as each is used; UnorderedMap_LookupHitFromText shows the map fed the
// C texts that the library's callers hold.
//
// The Alternating_ runs time both in turn within each iteration and report the ratio
// directly (table time / map time); it holds up best on a busy machine. Otherwise compare
// medians of interleaved repetitions, pinned to one core, e.g.
//   taskset -c 2 build/bench/bench_hash_table --benchmark_repetitions=10
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kivApi/typed_tables.h"

namespace {

using Baseline = std::unordered_map<std::string, KivPhrase*>;

unsigned int tableHash(const std::string& text) {
  unsigned int hash = 0;
  for (const unsigned char byte : text) hash = hash * 33u + (byte >= 'A' && byte <= 'Z' ? byte + 32u : byte);
  return hash;
}

const char* const kNames[] = {"maria",  "pedro", "ana",    "luis",   "carmen", "jorge",  "elena",
                              "pablo",  "lucia", "diego",  "sofia",  "miguel", "isabel", "antonio",
                              "rosa",   "juan",  "teresa", "carlos", "pilar",  "manuel", "dolores",
                              "rafael", "marta", "javier", "ines"};
const char* const kSyllables[] = {"ca", "sa", "me",   "ha", "bla", "mos", "tra", "ba", "jo",  "lle",
                                  "ga", "ri", "to",   "es", "que", "don", "de",  "ni", "ver", "sal",
                                  "pa", "re", "cion", "mi", "ta",  "na",  "ño",  "ra", "bue", "lo"};

// A key set: half phrase labels, half words of two to four syllables, all distinct as keys
// of the table (no two share a hash) and in a shuffled order for the lookups.
struct KeySet {
  std::vector<std::string> keys;
  std::vector<std::string> absent;  // same shapes, none of them in keys
  std::vector<std::string> lookupOrder;
  std::vector<std::string> missOrder;
  std::vector<KivPhrase*> records;
};

std::string randomKey(std::mt19937& random, bool label) {
  if (label) {
    const char* kinds = "pasiw";
    return std::string(kNames[random() % 25]) + "-" + kinds[random() % 5] + std::to_string(random() % 4000);
  }
  std::string word;
  const int syllables = 2 + static_cast<int>(random() % 3);
  for (int i = 0; i < syllables; ++i) word += kSyllables[random() % 30];
  return word;
}

const KeySet& keySet(std::size_t count) {
  static std::unordered_map<std::size_t, KeySet> sets;
  auto found = sets.find(count);
  if (found != sets.end()) return found->second;
  KeySet& set = sets[count];
  std::mt19937 random(20261222u + static_cast<unsigned int>(count));
  std::unordered_set<unsigned int> hashes;
  while (set.keys.size() < count) {
    std::string key = randomKey(random, set.keys.size() % 2 == 0);
    if (hashes.insert(tableHash(key)).second) set.keys.push_back(std::move(key));
  }
  while (set.absent.size() < count) {
    std::string key = randomKey(random, set.absent.size() % 2 == 0);
    if (hashes.insert(tableHash(key)).second) set.absent.push_back(std::move(key));
  }
  set.lookupOrder = set.keys;
  std::shuffle(set.lookupOrder.begin(), set.lookupOrder.end(), random);
  set.missOrder = set.absent;
  std::shuffle(set.missOrder.begin(), set.missOrder.end(), random);
  // The tables never read their records; distinct addresses are enough.
  for (std::size_t i = 0; i < count; ++i) {
    set.records.push_back(reinterpret_cast<KivPhrase*>(static_cast<std::uintptr_t>(0x10000 + 64 * i)));
  }
  return set;
}

void fill(KivPhraseTable& table, const KeySet& set) {
  for (std::size_t i = 0; i < set.keys.size(); ++i) table.Add(set.keys[i].c_str(), set.records[i], false);
}

void fill(Baseline& map, const KeySet& set) {
  for (std::size_t i = 0; i < set.keys.size(); ++i) map.emplace(set.keys[i], set.records[i]);
}

// ---- adding: a new container filled with every key, then destroyed ----

void KivTable_Add(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    KivPhraseTable table;
    fill(table, set);
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMap_Add(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Baseline map;
    fill(map, set);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- finding every present key, in shuffled order ----

void KivTable_LookupHit(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  for (auto _ : state) {
    for (const std::string& key : set.lookupOrder) benchmark::DoNotOptimize(table.Lookup(key.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMap_LookupHit(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  Baseline map;
  fill(map, set);
  for (auto _ : state) {
    for (const std::string& key : set.lookupOrder) benchmark::DoNotOptimize(map.find(key)->second);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The library's callers hold C texts: the map must make a std::string of each first.
void UnorderedMap_LookupHitFromText(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  Baseline map;
  fill(map, set);
  for (auto _ : state) {
    for (const std::string& key : set.lookupOrder) benchmark::DoNotOptimize(map.find(key.c_str())->second);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- finding as many absent keys ----

void KivTable_LookupMiss(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  for (auto _ : state) {
    for (const std::string& key : set.missOrder) benchmark::DoNotOptimize(table.Lookup(key.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMap_LookupMiss(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  Baseline map;
  fill(map, set);
  for (auto _ : state) {
    for (const std::string& key : set.missOrder) benchmark::DoNotOptimize(map.find(key) == map.end());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- walking every entry (the table in insertion order, the map in its own) ----

void KivTable_Iterate(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  for (auto _ : state) {
    for (KivPhrasePItem* item = table.First(); item != nullptr; item = table.Next(item)) {
      benchmark::DoNotOptimize(item->record);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMap_Iterate(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  Baseline map;
  fill(map, set);
  for (auto _ : state) {
    for (const auto& entry : map) benchmark::DoNotOptimize(entry.second);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- the same passes alternated within one run, so that both see the same machine load;
// the counter "ratio" is the table's time over the map's ----

template <class TablePass, class MapPass>
void alternate(benchmark::State& state, TablePass tablePass, MapPass mapPass) {
  using Clock = std::chrono::steady_clock;
  Clock::duration tableTime{};
  Clock::duration mapTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    tablePass();
    const Clock::time_point middle = Clock::now();
    mapPass();
    const Clock::time_point end = Clock::now();
    tableTime += middle - start;
    mapTime += end - middle;
  }
  const double keys = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
  state.counters["table_ns"] = std::chrono::duration<double, std::nano>(tableTime).count() / keys;
  state.counters["map_ns"] = std::chrono::duration<double, std::nano>(mapTime).count() / keys;
  state.counters["ratio"] =
      std::chrono::duration<double>(tableTime).count() / std::chrono::duration<double>(mapTime).count();
}

void Alternating_Add(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  alternate(
      state,
      [&set] {
        KivPhraseTable table;
        fill(table, set);
        benchmark::DoNotOptimize(table.Count());
      },
      [&set] {
        Baseline map;
        fill(map, set);
        benchmark::DoNotOptimize(map.size());
      });
}

void Alternating_LookupHit(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  Baseline map;
  fill(map, set);
  alternate(
      state,
      [&] {
        for (const std::string& key : set.lookupOrder) benchmark::DoNotOptimize(table.Lookup(key.c_str()));
      },
      [&] {
        for (const std::string& key : set.lookupOrder) benchmark::DoNotOptimize(map.find(key)->second);
      });
}

void Alternating_LookupMiss(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  Baseline map;
  fill(map, set);
  alternate(
      state,
      [&] {
        for (const std::string& key : set.missOrder) benchmark::DoNotOptimize(table.Lookup(key.c_str()));
      },
      [&] {
        for (const std::string& key : set.missOrder) benchmark::DoNotOptimize(map.find(key) == map.end());
      });
}

void Alternating_Iterate(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  KivPhraseTable table;
  fill(table, set);
  Baseline map;
  fill(map, set);
  alternate(
      state,
      [&] {
        for (KivPhrasePItem* item = table.First(); item != nullptr; item = table.Next(item)) {
          benchmark::DoNotOptimize(item->record);
        }
      },
      [&] {
        for (const auto& entry : map) benchmark::DoNotOptimize(entry.second);
      });
}

#define KIV_SIDE_BY_SIDE(operation)                                    \
  BENCHMARK(KivTable_##operation)->Arg(1000)->Arg(10000)->Arg(100000); \
  BENCHMARK(UnorderedMap_##operation)->Arg(1000)->Arg(10000)->Arg(100000)

KIV_SIDE_BY_SIDE(Add);
KIV_SIDE_BY_SIDE(LookupHit);
BENCHMARK(UnorderedMap_LookupHitFromText)->Arg(1000)->Arg(10000)->Arg(100000);
KIV_SIDE_BY_SIDE(LookupMiss);
KIV_SIDE_BY_SIDE(Iterate);

BENCHMARK(Alternating_Add)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Alternating_LookupHit)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Alternating_LookupMiss)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Alternating_Iterate)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
