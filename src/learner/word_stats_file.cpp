#include "learner/word_stats_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>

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

namespace {

// One record's fields: the word, its high score, the five history places and the attempts.
struct WordRecord {
  std::string text;
  int high = 0;
  int previous[KivWord::scoreRingSize] = {};
  int attempts = 0;
};

void appendRecord(std::string& out, int sequence, const WordRecord& record) {
  appendNumber(out, sequence);
  out += ':';
  out += record.text;
  out += ':';
  appendNumber(out, record.high);
  for (const int score : record.previous) {
    out += ':';
    appendNumber(out, score);
  }
  out += ':';
  appendNumber(out, record.attempts);
  out += '\n';
}

// Calls f for every record line of a word statistics file, fields as far as the line goes
// (missing ones 0), as the reader takes them.
template <typename F>
void forEachRecord(const unsigned char* bytes, std::size_t size, F&& f) {
  LineReader lines(bytes, size, kWordStatsLineLimit);
  while (char* line = lines.next()) {
    if (line[0] == '#') continue;
    Tokens tokens(line);
    const char* first = tokens.next(" :\n");
    if (first == nullptr || startsWith(first, "Percent") || startsWith(first, "Word")) continue;
    const char* text = tokens.next(":\n");
    if (text == nullptr) continue;
    WordRecord record;
    record.text = text;
    // How many of the seven numbers the line has: high score, five places, attempts.
    int numbers = 0;
    const char* field = tokens.next(":\n");
    if (field != nullptr) {
      record.high = readNumber(field);
      ++numbers;
      for (int place = 0; place < KivWord::scoreRingSize; ++place) {
        field = tokens.next(":\n");
        if (field == nullptr) break;
        record.previous[place] = readNumber(field);
        ++numbers;
      }
      if (numbers == 1 + KivWord::scoreRingSize && (field = tokens.next(":\n")) != nullptr) {
        record.attempts = readNumber(field);
        ++numbers;
      }
    }
    f(record, numbers);
  }
}

}  // namespace

std::string formatWordStatistics(const KivWordTable& words, char* const* keys, int keyCount,
                                 const unsigned char* oldBytes, std::size_t oldSize) {
  std::string records;
  int written = 0;
  int attempted = 0;
  WordRecord record;
  for (int i = 0; keys != nullptr && i < keyCount; ++i) {
    if (keys[i] == nullptr) continue;
    const KivWord* word = words.Lookup(keys[i]);
    if (word == nullptr) continue;
    record.text = firstLine(keys[i]);
    record.high = word->getScore(1);
    for (int place = 0; place < KivWord::scoreRingSize; ++place)
      record.previous[place] = word->getPreviousScore(place);
    record.attempts = word->getAttempts();
    appendRecord(records, ++written, record);
    if (record.attempts > 0) ++attempted;
  }
  // Words of the earlier file that this list does not hold keep their records, once each.
  std::unordered_set<std::string> kept;
  forEachRecord(oldBytes, oldSize, [&](const WordRecord& old, int) {
    // No list can hold a word longer than a key; such a text is no word's record.
    if (old.text.size() >= KivHashTableItem::kKeySize) return;
    if (words.Lookup(old.text.c_str()) != nullptr || !kept.insert(old.text).second) return;
    appendRecord(records, ++written, old);
    if (old.attempts > 0) ++attempted;
  });

  std::string out =
      "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts\n\nWord Count: ";
  appendNumber(out, written);
  out += '\n';
  out += records;
  const int percent =
      attempted > 0 && written > 0 ? static_cast<int>(static_cast<double>(attempted) / written * 100.0) : 0;
  out += "\nPercent completed: ";
  appendNumber(out, percent);
  out += '\n';
  return out;
}

void readWordStatistics(const unsigned char* bytes, std::size_t size, const KivWordTable& words) {
  forEachRecord(bytes, size, [&words](const WordRecord& record, int numbers) {
    KivWord* word = words.Lookup(record.text.c_str());
    if (word == nullptr || numbers == 0) return;
    word->setHighScore(record.high);
    for (int place = 0; place < std::min(numbers - 1, KivWord::scoreRingSize); ++place) {
      word->setPreviousScore(place, record.previous[place]);
    }
    if (numbers == 2 + KivWord::scoreRingSize) word->setAttempts(record.attempts);
  });
}

}  // namespace kiv::learner
