#include "learner/phrase_statistics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "learner/phrase_stats_file.h"
#include "learner/profile_tree.h"
#include "learner/report.h"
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

// Without a stated size the host's array is taken to be as long as the file says, but no
// longer than the records the file holds and, with a character, than its player phrases:
// a file's claim alone never sends records past them.
int slotsTheFileCanFill(const std::vector<unsigned char>& bytes, KivCharacter* character) {
  using namespace kiv::learner;
  int slots = 0;
  if (!readDialogCount(bytes.data(), bytes.size(), &slots) || slots <= 0) return 0;
  slots = std::min(slots, readPhraseStatistics(bytes.data(), bytes.size(), nullptr, nullptr, 0).records);
  if (character != nullptr) {
    slots =
        std::min(slots, character->getPlayerInitiatorHash()->Count() + character->getPlayerHash()->Count());
  }
  return slots;
}

const char* processStatsFile(const char* path, KivCharacter* character, KivStatsData* data, int dataSlots,
                             bool slotsFromFile) {
  using namespace kiv::learner;
  StatsSummary summary;
  if (path != nullptr) {
    // A word statistics file is not a phrase statistics file.
    if (std::strstr(path, "word.stat") != nullptr) return nullptr;
    std::vector<unsigned char> bytes;
    if (kiv::platform::readWholeFile(path, &bytes)) {
      if (slotsFromFile) dataSlots = slotsTheFileCanFill(bytes, character);
      summary = readPhraseStatistics(bytes.data(), bytes.size(), character, data, dataSlots);
    }
  }
  formatSummary(summary, statisticsLine(), kStatisticsLineSize);
  return statisticsLine();
}

}  // namespace

const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character, KivStatsData* data) {
  try {
    return processStatsFile(path, character, data, 0, data != nullptr);
  } catch (const std::exception&) {
    return nullptr;  // out of memory: no summary
  }
}

const char* KivProcessCharacterStatsFile(const char* path, KivCharacter* character, KivStatsData* data,
                                         int dataSlots) {
  try {
    return processStatsFile(path, character, data, dataSlots, false);
  } catch (const std::exception&) {
    return nullptr;
  }
}

namespace {

void savePhraseStatistics() {
  KivCharacter* character = kiv::state().currentCharacter;
  if (character == nullptr) return;
  const char* path = character->getStatFile();
  if (path == nullptr || path[0] == '\0') return;
  // Nothing is written through a link in the profile's tree, one made since the load too.
  if (kiv::learner::leadsThroughLink(path)) return;
  // A file that is there but could not be read gave the character no scores: writing now
  // would put the scores of this run alone in place of the learner's history.
  if (kiv::platform::regularFileState(path) == kiv::platform::ReadResult::Unreadable) {
    kiv::learner::reportUnreadable("KivSavePhraseStatistics", path);
    return;
  }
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

}  // namespace

void KivSavePhraseStatistics() {
  try {
    savePhraseStatistics();
  } catch (const std::exception&) {
    // Out of memory for the new contents: the old file stays as it was.
  }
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
