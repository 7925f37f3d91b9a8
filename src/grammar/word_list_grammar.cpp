#include <string>

#include "grammar/grammar_file.h"
#include "kivApi/grammar.h"

namespace {

// Most characters of a word's grammar words.
constexpr std::size_t kWordLimit = 99;

}  // namespace

bool KivCreateBNFFile(char** words, int count) {
  if (count < 0 || (words == nullptr && count > 0)) return false;
  using kiv::grammar::kWordListName;
  // One label for every word, so activating "wordList" makes the whole list recognisable.
  const std::string arguments = std::string("\"") + kWordListName + '"';
  kiv::grammar::GrammarText grammar(kWordListName, count);
  for (int i = 0; i < count; ++i) grammar.addRule(i + 1, arguments, words[i], kWordLimit);
  return grammar.write(kiv::grammar::grammarPath(kWordListName));
}
