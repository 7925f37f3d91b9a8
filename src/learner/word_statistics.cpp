#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/learner.h"
#include "learner/profile_tree.h"
#include "learner/word_stats_file.h"
#include "platform/files.h"

namespace {

constexpr const char* kWordStatsFile = "word.stat";

bool wordStatsPath(std::string* path) {
  if (!kiv::learner::buildStatisticsPath(path, kiv::learner::kStatisticsSubdirectory)) return false;
  *path += kWordStatsFile;
  return true;
}

}  // namespace

void KivSaveWordStatistics() {
  KivState& state = kiv::state();
  // An empty word list (never built, or cleared) has no scores to save, and writing it would
  // wipe the ones the learner has on disk.
  if (state.wordKeys == nullptr || state.wordTable.Count() == 0) return;
  std::string path;
  if (!wordStatsPath(&path)) return;
  // wordKeys holds as many texts as the word list had words when it was taken.
  const std::string contents =
      kiv::learner::formatWordStatistics(state.wordTable, state.wordKeys, state.wordTable.Count());
  kiv::platform::replaceFile(path.c_str(), contents.data(), contents.size());
}

void KivLoadWordStatistics() {
  std::string path;
  if (!wordStatsPath(&path)) return;
  std::vector<unsigned char> bytes;
  if (!kiv::platform::readWholeFile(path.c_str(), &bytes)) return;
  kiv::learner::readWordStatistics(bytes.data(), bytes.size(), kiv::state().wordTable);
}
