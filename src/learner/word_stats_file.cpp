#include "learner/word_stats_file.h"

#include <charconv>
#include <cstring>

#include "kivApi/containers.h"
#include "kivApi/records.h"
#include "learner/text_lines.h"

namespace kiv::learner {
namespace {

void appendNumber(std::string& out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

std::string formatWordStatistics(const KivWordTable& words, char* const* keys, int keyCount) {
  const int wordCount = words.Count();
  std::string out =
      "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n\nWord Count: ";
  appendNumber(out, wordCount);
  out += '\n';
  int written = 0;
  int attempted = 0;
  for (int i = 0; keys != nullptr && i < keyCount; ++i) {
    if (keys[i] == nullptr) continue;
    const KivWord* word = words.Lookup(keys[i]);
    if (word == nullptr) continue;
    appendNumber(out, ++written);
    out += ':';
    out += firstLine(keys[i]);
    out += ':';
    appendNumber(out, word->getScore(1));
    for (int place = 0; place < KivWord::scoreRingSize; ++place) {
      out += ':';
      appendNumber(out, word->getPreviousScore(place));
    }
    out += ':';
    appendNumber(out, word->getAttempts());
    out += '\n';
    if (word->getAttempts() > 0) ++attempted;
  }
  const int percent = attempted > 0 && wordCount > 0
                          ? static_cast<int>(static_cast<double>(attempted) / wordCount * 100.0)
                          : 0;
  out += "\nPercent completed: ";
  appendNumber(out, percent);
  out += '\n';
  return out;
}

void readWordStatistics(const unsigned char* bytes, std::size_t size, const KivWordTable& words) {
  LineReader lines(bytes, size, kWordStatsLineLimit);
  while (char* line = lines.next()) {
    if (line[0] == '#') continue;
    Tokens tokens(line);
    const char* first = tokens.next(" :\n");
    if (first == nullptr || startsWith(first, "Percent") || startsWith(first, "Word")) continue;
    const char* text = tokens.next(":\n");
    KivWord* word = text != nullptr ? words.Lookup(text) : nullptr;
    if (word == nullptr) continue;
    const char* field = tokens.next(":\n");
    if (field == nullptr) continue;
    word->setHighScore(readNumber(field));
    int place = 0;
    for (; place < KivWord::scoreRingSize; ++place) {
      field = tokens.next(":\n");
      if (field == nullptr) break;
      word->setPreviousScore(place, readNumber(field));
    }
    if (place < KivWord::scoreRingSize) continue;
    field = tokens.next(":\n");
    if (field != nullptr) word->setAttempts(readNumber(field));
  }
}

}  // namespace kiv::learner
