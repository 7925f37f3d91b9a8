// Any bytes as a "word.stat" read into a small word list.
#include <cstddef>
#include <cstdint>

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
  return 0;
}
