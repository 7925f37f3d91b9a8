#include "learner/phrase_stats_file.h"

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

StatsSummary readPhraseStatistics(const unsigned char* bytes, std::size_t size, KivCharacter* character,
                                  KivStatsData* data, int dataSlots) {
  StatsSummary summary;
  int lowest = kNoLowScore;
  int highest = 0;
  int records = 0;
  int attempted = 0;
  std::int64_t sumOfAverages = 0;
  LineReader lines(bytes, size, kStatsLineLimit);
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
    const char* text = tokens.next(":\n");
    if (text == nullptr || isEnd(text)) continue;
    KivStatsData* slot = data != nullptr && records < dataSlots ? &data[records] : nullptr;
    if (slot != nullptr) copyText(slot->dialog, text);

    const char* field = tokens.next(":\n");
    if (field == nullptr) continue;
    const int low = readNumber(field);
    if (phrase != nullptr) phrase->setLowScore(low);
    if (slot != nullptr) slot->lowScore = low;
    if (low < lowest) lowest = low;

    field = tokens.next(":\n");
    if (field == nullptr) continue;
    const int high = readNumber(field);
    if (phrase != nullptr) phrase->setHighScore(high);
    if (slot != nullptr) slot->highScore = high;
    if (high > highest) highest = high;

    const char* averageField = tokens.next(":\n");
    const char* attemptsField = tokens.next(":\n");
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
  return summary;
}

bool readDialogCount(const unsigned char* bytes, std::size_t size, int* count) {
  LineReader lines(bytes, size, kStatsLineLimit);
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
  LineReader lines(bytes, size, kStatsLineLimit);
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
      appendNumber(out, ++records);
      out += ':';
      out += phrase->getLabel();
      out += ':';
      if (phrase->get() != nullptr) out += phrase->get();
      out += ':';
      appendNumber(out, phrase->getScore(0));
      out += ':';
      appendNumber(out, phrase->getScore(1));
      out += ':';
      appendNumber(out, average);
      out += ':';
      appendNumber(out, phrase->getAttempts());
      out += '\n';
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
