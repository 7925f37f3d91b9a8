#include "g2p_spanish.h"
#include "recogniser_backend.h"

namespace kiv::engine {

// Up to four spellings a word: more gave no better recognition in our measurements. The
// descriptor admits "es" alone, so every language goes to the Spanish rules.
std::vector<std::string> pronounceWord(const std::string& /*language*/, const std::string& word) {
  return spanishPronunciations(word, 4);
}

}  // namespace kiv::engine
