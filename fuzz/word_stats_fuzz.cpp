// Any bytes as a "word.stat" read into a small word list, and as the earlier file that a save
// of that list keeps the other words' records from: what is written has no line longer than
// 255 characters, and saving again over it writes the same file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kivApi/containers.h"
#include "kivApi/records.h"
#include "learner/word_stats_file.h"

namespace {

constexpr int kWordCount = 4;
const char* const kWords[kWordCount] = {"hola", "adios", "se\xf1or garc\xed\x61", "1"};

// Built once: a table reserves its buckets when it is made.
struct WordList {
  KivWord words[kWordCount];
  KivWordTable table;
  WordList() {
    for (int i = 0; i < kWordCount; ++i) {
      words[i].set(kWords[i]);
      table.Add(kWords[i], &words[i], true);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WordList list;
  kiv::learner::readWordStatistics(data, size, list.table);
  for (KivWord& word : list.words) {
    for (int place = 0; place < KivWord::scoreRingSize; ++place) (void)word.getPreviousScore(place);
  }
  char* keys[kWordCount];
  for (int i = 0; i < kWordCount; ++i) keys[i] = const_cast<char*>(kWords[i]);
  const std::string first = kiv::learner::formatWordStatistics(list.table, keys, kWordCount, data, size);
  for (std::size_t at = 0, end = 0; (end = first.find('\n', at)) != std::string::npos; at = end + 1) {
    if (end - at + 1 > kiv::learner::kWordStatsLineLimit) __builtin_trap();
  }
  const std::string again = kiv::learner::formatWordStatistics(
      list.table, keys, kWordCount, reinterpret_cast<const unsigned char*>(first.data()), first.size());
  if (again != first) __builtin_trap();
  return 0;
}
