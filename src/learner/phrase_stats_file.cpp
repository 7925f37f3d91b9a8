#include "learner/phrase_stats_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/copy_text.h"
#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "learner/text_lines.h"

namespace kiv::learner {
namespace {

constexpr int kNoLowScore = 10000;

bool isEnd(const char* text) {
  return text != nullptr && (text[0] | 0x20) == 'e' && (text[1] | 0x20) == 'n' && (text[2] | 0x20) == 'd' &&
         text[3] == '\0';
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void appendNumber(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

int averageOf(const KivPhrase& phrase) {
  const int attempts = phrase.getAttempts();
  return attempts > 0 ? phrase.getScore(2) / attempts : 0;
}

// Share of a in b in percent, truncated; computed in double as the stored files always were.
int percentOf(int a, int b) {
  if (a <= 0 || b <= 0) return 0;
  return static_cast<int>(static_cast<double>(a) / b * 100.0);
}

}  // namespace

namespace {

// The fields after a record's label: the text, then low, high, average and attempts. The
// numbers are the last four fields, taken from the end, and the text is what lies before
// them, ":" and all; a record of fewer fields is split from the front, as far as it goes
// (separators in a row count as one). Fields are cut in place; missing ones are null.
struct RecordFields {
  const char* text = nullptr;
  const char* numbers[4] = {};
};

RecordFields splitRecord(char* rest) {
  RecordFields fields;
  if (rest == nullptr) return fields;
  rest[std::strcspn(rest, "\n")] = '\0';
  char* end = rest + std::strlen(rest);
  char* cuts[4] = {};
  char* p = end;
  int found = 0;
  while (found < 4) {
    while (p > rest && p[-1] == ':') --p;  // separators in a row count as one
    if (p == rest) break;
    char* fieldEnd = p;
    while (p > rest && p[-1] != ':') --p;
    if (p == rest) break;  // the first field left is the text
    cuts[found++] = p;
    *fieldEnd = '\0';
  }
  // p is at the start of the low score, right after its ':'. Whatever lies before that ':'
  // is the text, which may be empty (the record "1:label::...").
  if (found == 4 && p > rest) {
    p[-1] = '\0';
    fields.text = rest;
    for (int i = 0; i < 4; ++i) fields.numbers[i] = cuts[3 - i];
    return fields;
  }
  // Too few fields: undo the cuts and take the fields from the front.
  for (int i = 0; i < found; ++i) {
    char* c = cuts[i] + std::strlen(cuts[i]);
    if (c < end) *c = ':';
  }
  Tokens tokens(rest);
  fields.text = tokens.next(":");
  for (const char*& number : fields.numbers) number = fields.text != nullptr ? tokens.next(":") : nullptr;
  return fields;
}

}  // namespace

StatsSummary readPhraseStatistics(const unsigned char* bytes, std::size_t size, KivCharacter* character,
                                  KivStatsData* data, int dataSlots) {
  StatsSummary summary;
  int lowest = kNoLowScore;
  int highest = 0;
  int records = 0;
  int attempted = 0;
  std::int64_t sumOfAverages = 0;
  // Whole lines, however long: a record a writer of long lines left is read back whole.
  LineReader lines(bytes, size, size);
  while (char* line = lines.next()) {
    if (line[0] == '#') continue;
    Tokens tokens(line);
    const char* first = tokens.next(" :\n");
    if (first == nullptr) continue;
    if (startsWith(first, "Name")) {
      if (const char* name = tokens.next(" :\n")) copyText(summary.name, name);
      continue;
    }
    if (startsWith(first, "Percent") || startsWith(first, "Average") || startsWith(first, "Dialog")) continue;

    // A record: sequence number (not used), label, text, low, high, average, attempts. The
    // fields are taken in order; a line that ends early sets what it has and is not counted.
    const char* label = tokens.next(":\n");
    KivPhrase* phrase = nullptr;
    if (character != nullptr) {
      phrase = label != nullptr ? character->getPlayerPhrase(label) : nullptr;
      if (phrase == nullptr) continue;
    }
    const RecordFields fields = splitRecord(tokens.rest());
    const char* text = fields.text;
    if (text == nullptr || isEnd(text)) continue;
    KivStatsData* slot = data != nullptr && records < dataSlots ? &data[records] : nullptr;
    if (slot != nullptr) copyText(slot->dialog, text);

    const char* field = fields.numbers[0];
    if (field == nullptr) continue;
    const int low = readNumber(field);
    if (phrase != nullptr) phrase->setLowScore(low);
    if (slot != nullptr) slot->lowScore = low;
    if (low < lowest) lowest = low;

    field = fields.numbers[1];
    if (field == nullptr) continue;
    const int high = readNumber(field);
    if (phrase != nullptr) phrase->setHighScore(high);
    if (slot != nullptr) slot->highScore = high;
    if (high > highest) highest = high;

    const char* averageField = fields.numbers[2];
    const char* attemptsField = fields.numbers[3];
    if (averageField == nullptr || attemptsField == nullptr) continue;
    const int average = readNumber(averageField);
    const int attempts = readNumber(attemptsField);
    const int total = saturatedProduct(average, attempts);
    if (phrase != nullptr) {
      phrase->setTotalScore(total);
      phrase->setAttempts(attempts);
    }
    if (slot != nullptr) {
      slot->totalScore = total;
      slot->attempts = attempts;
    }
    if (attempts > 0) {
      sumOfAverages += average;
      ++attempted;
    }
    ++records;
  }
  summary.lowest = lowest == kNoLowScore ? 0 : lowest;
  summary.highest = highest;
  summary.average = attempted > 0 ? static_cast<int>(sumOfAverages / attempted) : 0;
  summary.percent = percentOf(attempted, records);
  summary.records = records;
  return summary;
}

bool readDialogCount(const unsigned char* bytes, std::size_t size, int* count) {
  LineReader lines(bytes, size, size);
  while (char* line = lines.next()) {
    if (line[0] == '#') continue;
    Tokens tokens(line);
    const char* first = tokens.next(":\n");
    if (first == nullptr || !startsWith(first, "Dialog Count")) continue;
    *count = readNumber(tokens.next(":\n"));
    return true;
  }
  return false;
}

int countRecordLines(const unsigned char* bytes, std::size_t size) {
  int count = 0;
  LineReader lines(bytes, size, size);
  while (lines.next() != nullptr) ++count;
  return count;
}

std::string formatPhraseStatistics(KivCharacter& character) {
  KivPhraseTable* tables[] = {character.getPlayerInitiatorHash(), character.getPlayerHash()};
  // "end" closes a branch and is no answer: not a record, and not counted among the
  // player phrases (the initiators' count was always taken whole).
  int dialogCount = tables[0]->Count() + tables[1]->Count();
  for (KivPhrasePItem* item = tables[1]->First(); item != nullptr; item = tables[1]->Next(item)) {
    if (item->record != nullptr && isEnd(item->record->get())) --dialogCount;
  }

  std::string out;
  out.reserve(static_cast<std::size_t>(dialogCount + 8) * 64);
  out += "# count:label:dialog:low score:high score:average score:number of attempts\n\nName: ";
  out += firstLine(character.getName());
  out += "\nDialog Count: ";
  appendNumber(out, dialogCount);
  out += '\n';

  int records = 0;
  int attempted = 0;
  std::int64_t sumOfAverages = 0;
  for (KivPhraseTable* table : tables) {
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
      const KivPhrase* phrase = item->record;
      if (phrase == nullptr || isEnd(phrase->get())) continue;
      const int average = averageOf(*phrase);
      const std::size_t lineStart = out.size();
      appendNumber(out, ++records);
      out += ':';
      out += phrase->getLabel();
      out += ':';
      const std::size_t textStart = out.size();
      // The four numbers and the line end, formed first: the text gets the room they leave.
      char numbers[4 * 21 + 2];
      char* end = numbers;
      for (const long long value :
           {static_cast<long long>(phrase->getScore(0)), static_cast<long long>(phrase->getScore(1)),
            static_cast<long long>(average), static_cast<long long>(phrase->getAttempts())}) {
        *end++ = ':';
        end = std::to_chars(end, numbers + sizeof numbers, value).ptr;
      }
      *end++ = '\n';
      const auto numbersLength = static_cast<std::size_t>(end - numbers);
      const std::size_t room =
          kStatsLineLimit - std::min(kStatsLineLimit, textStart - lineStart + numbersLength);
      if (const char* text = phrase->get(); text != nullptr) {
        const std::size_t length = ::strnlen(text, room);
        out.append(text, length);
        if (std::memchr(text, '\n', length) != nullptr || std::memchr(text, '\r', length) != nullptr) {
          for (std::size_t i = textStart; i < out.size(); ++i) {
            if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
          }
        }
      }
      out.append(numbers, numbersLength);
      if (phrase->getAttempts() > 0) {
        ++attempted;
        sumOfAverages += average;
      }
    }
  }
  out += "\nPercent completed: ";
  appendNumber(out, percentOf(attempted, dialogCount));
  out += "\nAverage Score: ";
  appendNumber(out, attempted > 0 ? sumOfAverages / attempted : 0);
  out += '\n';
  return out;
}

void formatSummary(const StatsSummary& summary, char* line, std::size_t size) {
  std::snprintf(line, size, "%-16s%4d%6d%8d%8d%%", summary.name, summary.lowest / 100, summary.highest / 100,
                summary.average / 100, summary.percent);
}

}  // namespace kiv::learner
