#include "learner/phrase_statistics.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "learner/phrase_stats_file.h"
#include "learner/profile_tree.h"
#include "learner/statistics_line.h"
#include "learner/text_lines.h"
#include "platform/files.h"

namespace kiv::learner {

void initCharacterStatsFile(const char* path, KivCharacter* character) {
  if (path == nullptr || character == nullptr) return;
  // Only a missing file is created: one that exists but cannot be read is left alone.
  if (!platform::fileExists(path)) {
    const std::string header = "Name: " + firstLine(character->getName()) + "\n\n";
    platform::replaceFile(path, header.data(), header.size());
  }
  KivProcessCharacterStatsFile(path, character, nullptr, 0);
}

}  // namespace kiv::learner

namespace {

const char* processStatsFile(const char* path, KivCharacter* character, KivStatsData* data, int dataSlots,
                             bool slotsFromFile) {
  using namespace kiv::learner;
  StatsSummary summary;
  if (path != nullptr) {
    // A word statistics file is not a phrase statistics file.
    if (std::strstr(path, "word.stat") != nullptr) return nullptr;
    std::vector<unsigned char> bytes;
    if (kiv::platform::readWholeFile(path, &bytes)) {
      if (slotsFromFile && !readDialogCount(bytes.data(), bytes.size(), &dataSlots)) dataSlots = 0;
      summary = readPhraseStatistics(bytes.data(), bytes.size(), character, data, dataSlots);
    }
  }
  formatSummary(summary, statisticsLine(), kStatisticsLineSize);
  return statisticsLine();
}

}  // namespace

const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character, KivStatsData* data) {
  // Without a stated size, the host's array is taken to be as long as the file says.
  return processStatsFile(path, character, data, 0, data != nullptr);
}

const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character, KivStatsData* data,
                                         int dataSlots) {
  return processStatsFile(path, character, data, dataSlots, false);
}

void KivSavePhraseStatistics() {
  KivCharacter* character = kiv::state().currentCharacter;
  if (character == nullptr) return;
  const char* path = character->getStatFile();
  if (path == nullptr || path[0] == '\0') return;
  // Built whole, then put in place at once: a failed write leaves the old file as it was.
  const std::string contents = kiv::learner::formatPhraseStatistics(*character);
  if (kiv::platform::replaceFile(path, contents.data(), contents.size())) return;
  // The directory may have gone while the game ran (the profile deleted, say). A file of the
  // current profile's statistics directory gets its directories made again and is written
  // once more, as the word statistics are.
  std::string directory;
  if (!kiv::learner::buildStatisticsPath(&directory, kiv::learner::kStatisticsSubdirectory)) return;
  if (std::strncmp(path, directory.c_str(), directory.size()) != 0) return;
  kiv::platform::replaceFile(path, contents.data(), contents.size());
}

const char* KivGetPlayerPhraseStatistics(int index) {
  KivCharacter* character = kiv::state().currentCharacter;
  if (character == nullptr) return nullptr;
  const KivPhrase* current = character->getCharacterPhrase(character->getPhraseKey());
  if (current == nullptr || index < 0 || index >= current->getResponseCount()) return nullptr;
  const char* label = current->getResponse(index);
  const KivPhrase* answer = label != nullptr ? character->getPlayerPhrase(label) : nullptr;
  if (answer == nullptr || answer->getAttempts() <= 0) return nullptr;
  std::snprintf(kiv::learner::statisticsLine(), kiv::learner::kStatisticsLineSize, "%d / %d / %d / %d",
                answer->getScore(0) / 100, answer->getScore(1) / 100,
                answer->getScore(2) / answer->getAttempts() / 100, answer->getAttempts());
  return kiv::learner::statisticsLine();
}
