// Any bytes as a character's phrase statistics file: read into a character's player phrases
// and into a short array of records, and counted as a loaded copy would count them. The same
// bytes as the texts and scores of a character's answers: the file written for them has no
// line longer than 255 characters and reads back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "learner/phrase_stats_file.h"
#include "learner/statistics_line.h"

namespace {

constexpr int kPhraseCount = 4;
const char* const kCodes[kPhraseCount] = {"ui1", "u1", "u2", "u3"};

// Built once: a character reserves its tables when it is made.
struct Maria {
  KivCharacter character;
  KivPhrase phrases[kPhraseCount];
  Maria() {
    character.setName("maria");
    for (int i = 0; i < kPhraseCount; ++i) {
      std::string code = kCodes[i];
      std::string label = "maria-" + code;
      phrases[i].setSpeakerType(code.data());
      phrases[i].setLabel(label.data());
      phrases[i].set(i == 3 ? "end" : "Hola");
      character.addPhrase(&phrases[i]);
    }
  }
};

// Texts from the input, split at zero bytes (texts with colons, line ends, "end", hundreds
// of bytes), with scores from the input's first bytes; written, then read into a second
// character of the same labels.
void roundTrip(const std::uint8_t* data, std::size_t size) {
  static Maria written;
  static Maria read;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int i = 0; i < kPhraseCount - 1; ++i) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    const std::string text = start <= input.size() ? input.substr(start, end - start) : std::string();
    start = end + 1;
    KivPhrase& phrase = written.phrases[i];
    phrase.set(text.c_str());
    phrase.setLowScore(10000);
    phrase.setHighScore(0);
    phrase.setTotalScore(0);
    phrase.setAttempts(0);
    for (int n = 0; n < (size > static_cast<std::size_t>(i) ? data[i] % 3 : 0); ++n) {
      phrase.setScore(static_cast<int>(size * 37 % 10001) + n);
    }
  }
  const std::string file = kiv::learner::formatPhraseStatistics(written.character);
  for (std::size_t at = 0, end = 0; (end = file.find('\n', at)) != std::string::npos; at = end + 1) {
    if (end - at + 1 > kiv::learner::kStatsLineLimit) __builtin_trap();
  }
  KivStatsData slots[kPhraseCount] = {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  (void)kiv::learner::readPhraseStatistics(bytes, file.size(), &read.character, slots, kPhraseCount);
  int slot = 0;
  for (int i = 0; i < kPhraseCount - 1; ++i) {
    const KivPhrase& a = written.phrases[i];
    const KivPhrase& b = read.phrases[i];
    const char* text = a.get() != nullptr ? a.get() : "";
    if (std::strlen(text) == 3 && (text[0] | 0x20) == 'e' && (text[1] | 0x20) == 'n' &&
        (text[2] | 0x20) == 'd')
      continue;  // "end" is no record
    const int average = a.getAttempts() > 0 ? a.getScore(2) / a.getAttempts() : 0;
    if (b.getScore(0) != a.getScore(0) || b.getScore(1) != a.getScore(1) ||
        b.getAttempts() != a.getAttempts() || b.getScore(2) != average * a.getAttempts())
      __builtin_trap();
    // The record's text is the phrase's, cut to the line and with line ends as blanks.
    const char* back = slots[slot++].dialog;
    for (std::size_t j = 0; back[j] != '\0'; ++j) {
      const char expected = text[j] == '\n' || text[j] == '\r' ? ' ' : text[j];
      if (back[j] != expected) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Maria maria;
  constexpr int kSlots = 3;
  KivStatsData records[kSlots + 1] = {};
  char line[kiv::learner::kStatisticsLineSize];
  const bool withCharacter = size > 0 && (data[0] & 1) != 0;
  const kiv::learner::StatsSummary summary = kiv::learner::readPhraseStatistics(
      data, size, withCharacter ? &maria.character : nullptr, records, kSlots);
  kiv::learner::formatSummary(summary, line, sizeof line);
  // The slot after the last one must stay untouched.
  if (records[kSlots].dialog[0] != '\0' || records[kSlots].attempts != 0) __builtin_trap();
  int count = 0;
  (void)kiv::learner::readDialogCount(data, size, &count);
  (void)kiv::learner::countRecordLines(data, size);
  (void)kiv::learner::formatPhraseStatistics(maria.character);
  roundTrip(data, size);
  return 0;
}
