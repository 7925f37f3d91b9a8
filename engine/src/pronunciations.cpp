#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "g2p_spanish.h"
#include "recogniser_backend.h"

namespace kiv::engine {

namespace {

// The spellings of the words met so far in this process. Every grammar has a lexicon of its
// own, yet the characters of a game share most of their words: at 25 characters of 2,000
// phrases the rules ran about 35,000 times for some 4,000 words, a sixth of the first start.
// A process that meets more than kMostWords words starts the memory afresh.
class SpellingMemory {
 public:
  std::vector<std::string> spellings(const std::string& word) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto known = spellings_.find(word);
      if (known != spellings_.end()) return known->second;
    }
    std::vector<std::string> found = spanishPronunciations(word, kVariants);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (spellings_.size() >= kMostWords) spellings_.clear();
    spellings_.emplace(word, found);
    return found;
  }

 private:
  // Up to four spellings a word: more gave no better recognition in our measurements.
  static constexpr std::size_t kVariants = 4;
  static constexpr std::size_t kMostWords = 50000;  // under 20 MB

  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<std::string>> spellings_;
};

}  // namespace

// The descriptor admits "es" alone, so every language goes to the Spanish rules.
std::vector<std::string> pronounceWord(const std::string& /*language*/, const std::string& word) {
  static SpellingMemory memory;
  return memory.spellings(word);
}

}  // namespace kiv::engine
