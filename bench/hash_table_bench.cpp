// KivHashTable (as the typed tables use it) against std::unordered_map<std::string, T*>
// holding the same keys: adding, finding (present and absent keys) and walking every entry,
// at 1,000, 10,000 and 100,000 keys. The keys are what the library stores: phrase labels
// ("maria-p12") and word texts. The baseline gets its keys as ready std::strings, the
// table as C texts, as each is used; LookupHitFromText shows the map fed the C texts that
// the library's callers hold.
//
// Every benchmark times the map's pass and the table's in turn (bench/paired.h): "ratio" is
// the median of the table's time over the map's, "subject_ns" and "baseline_ns" the time per
// key of the table and of the map. Pinned to one core, e.g.
//   taskset -c 2 build/bench/bench_hash_table --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kivApi/typed_tables.h"
#include "paired.h"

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

// ---- each pass once, over either container ----

void addAll(const KeySet& set) {
  KivPhraseTable table;
  fill(table, set);
  benchmark::DoNotOptimize(table.Count());
}

void addAllToMap(const KeySet& set) {
  Baseline map;
  fill(map, set);
  benchmark::DoNotOptimize(map.size());
}

void findEach(const KivPhraseTable& table, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) benchmark::DoNotOptimize(table.Lookup(key.c_str()));
}

void findEachInMap(const Baseline& map, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key) == map.end());
}

// The library's callers hold C texts: the map must make a std::string of each first.
void findEachTextInMap(const Baseline& map, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key.c_str()) == map.end());
}

// The table in insertion order, the map in its own.
void walk(const KivPhraseTable& table) {
  for (KivPhrasePItem* item = table.First(); item != nullptr; item = table.Next(item)) {
    benchmark::DoNotOptimize(item->record);
  }
}

void walkMap(const Baseline& map) {
  for (const auto& entry : map) benchmark::DoNotOptimize(entry.second);
}

// ---- the table's pass against the map's ----

struct Filled {
  explicit Filled(const KeySet& set) {
    fill(table, set);
    fill(map, set);
  }
  KivPhraseTable table;
  Baseline map;
};

void Add(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  kiv::bench::runPaired(
      state, static_cast<double>(state.range(0)), [&] { addAll(set); }, [&] { addAllToMap(set); });
}

void LookupHit(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  const Filled filled(set);
  kiv::bench::runPaired(
      state, static_cast<double>(state.range(0)), [&] { findEach(filled.table, set.lookupOrder); },
      [&] { findEachInMap(filled.map, set.lookupOrder); });
}

void LookupHitFromText(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  const Filled filled(set);
  kiv::bench::runPaired(
      state, static_cast<double>(state.range(0)), [&] { findEach(filled.table, set.lookupOrder); },
      [&] { findEachTextInMap(filled.map, set.lookupOrder); });
}

void LookupMiss(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  const Filled filled(set);
  kiv::bench::runPaired(
      state, static_cast<double>(state.range(0)), [&] { findEach(filled.table, set.missOrder); },
      [&] { findEachInMap(filled.map, set.missOrder); });
}

void Iterate(benchmark::State& state) {
  const KeySet& set = keySet(static_cast<std::size_t>(state.range(0)));
  const Filled filled(set);
  kiv::bench::runPaired(
      state, static_cast<double>(state.range(0)), [&] { walk(filled.table); }, [&] { walkMap(filled.map); });
}

BENCHMARK(Add)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(LookupHit)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(LookupHitFromText)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(LookupMiss)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Iterate)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
