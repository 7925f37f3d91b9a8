#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "kivApi/learner.h"
#include "learner/phrase_stats_file.h"
#include "learner/statistics_line.h"
#include "platform/files.h"

namespace {

// The loaded copy of one statistics file. statisticsDialogCount is the file's Dialog Count,
// but no more than the records the file holds: a host walks that many slots, and a damaged
// file's claim of two thousand million must not keep it spinning over empty ones.
struct StatisticsData {
  std::unique_ptr<KivStatsData[]> slots;
  int heldSlots = 0;
  int statisticsDialogCount = 0;
};

StatisticsData& loaded() {
  static StatisticsData data;
  return data;
}

const KivStatsData* slotAt(int index) {
  static const KivStatsData kEmpty{};
  const StatisticsData& data = loaded();
  if (data.slots == nullptr || index < 0 || index >= data.statisticsDialogCount) return nullptr;
  return index < data.heldSlots ? &data.slots[index] : &kEmpty;
}

}  // namespace

namespace {

bool loadStatisticsData(const char* path) {
  StatisticsData& data = loaded();
  std::vector<unsigned char> bytes;
  // A file that cannot be read or names no count is not loaded, and what was loaded before
  // goes: its records are not this file's. The count is held to the records the file holds.
  int count = 0;
  if (kiv::platform::readWholeFile(path, &bytes) &&
      kiv::learner::readDialogCount(bytes.data(), bytes.size(), &count))
    count = std::min(
        count, kiv::learner::readPhraseStatistics(bytes.data(), bytes.size(), nullptr, nullptr, 0).records);
  if (count < 1) {
    KivFreeStatisticsData();
    return false;
  }
  data.statisticsDialogCount = count;
  // An earlier copy is released: nothing reads it any more.
  data.heldSlots = std::min(count, kiv::learner::countRecordLines(bytes.data(), bytes.size()));
  data.slots.reset(new KivStatsData[static_cast<std::size_t>(data.heldSlots) + 1]());
  KivProcessCharacterStatsFile(path, nullptr, data.slots.get(), data.heldSlots);
  return true;
}

}  // namespace

bool KivLoadStatisticsData(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  try {
    return loadStatisticsData(path);
  } catch (const std::exception&) {
    KivFreeStatisticsData();  // out of memory for the copy: nothing is loaded
    return false;
  }
}

void KivFreeStatisticsData() {
  StatisticsData& data = loaded();
  data.slots.reset();
  data.heldSlots = 0;
  data.statisticsDialogCount = 0;
}

int KivStatisticsDialogCount() { return loaded().statisticsDialogCount; }

const char* KivStatisticsDialog(int index) {
  const KivStatsData* slot = slotAt(index);
  return slot != nullptr ? slot->dialog : nullptr;
}

const char* KivStatistics(int index) {
  const KivStatsData* slot = slotAt(index);
  if (slot == nullptr) return nullptr;
  const int low = slot->lowScore == 10000 ? 0 : slot->lowScore;
  const int average = slot->attempts > 0 ? slot->totalScore / slot->attempts : 0;
  std::snprintf(kiv::learner::statisticsLine(), kiv::learner::kStatisticsLineSize, "%4d%6d%8d%8d", low / 100,
                slot->highScore / 100, average / 100, slot->attempts);
  return kiv::learner::statisticsLine();
}
