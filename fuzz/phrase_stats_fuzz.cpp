// Any bytes as a character's phrase statistics file: read into a character's player phrases
// and into a short array of records, and counted as a loaded copy would count them.
#include <cstddef>
#include <cstdint>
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
  return 0;
}
