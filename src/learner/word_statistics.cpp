#include <exception>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/learner.h"
#include "learner/profile_tree.h"
#include "learner/report.h"
#include "learner/word_stats_file.h"
#include "platform/files.h"

namespace {

constexpr const char* kWordStatsFile = "word.stat";

bool wordStatsPath(std::string* path) {
  if (!kiv::learner::buildStatisticsPath(path, kiv::learner::kStatisticsSubdirectory)) return false;
  *path += kWordStatsFile;
  return true;
}

void saveWordStatistics() {
  KivState& state = kiv::state();
  // An empty word list (never built, or cleared) has no scores to save, and writing it would
  // wipe the ones the learner has on disk.
  if (state.wordKeys == nullptr || state.wordTable.Count() == 0) return;
  std::string path;
  if (!wordStatsPath(&path)) return;
  // The earlier file's records of words not in this list are kept; a file that is there but
  // cannot be read is never replaced, as its records would be lost.
  std::vector<unsigned char> old;
  if (kiv::platform::readRegularFile(path.c_str(), &old) == kiv::platform::ReadResult::Unreadable) {
    kiv::learner::reportUnreadable("KivSaveWordStatistics", path.c_str());
    return;
  }
  // wordKeys holds as many texts as the word list had words when it was taken.
  const std::string contents = kiv::learner::formatWordStatistics(
      state.wordTable, state.wordKeys, state.wordTable.Count(), old.data(), old.size());
  kiv::platform::replaceFile(path.c_str(), contents.data(), contents.size());
}

void loadWordStatistics() {
  std::string path;
  if (!wordStatsPath(&path)) return;
  std::vector<unsigned char> bytes;
  if (!kiv::platform::readWholeFile(path.c_str(), &bytes)) return;
  kiv::learner::readWordStatistics(bytes.data(), bytes.size(), kiv::state().wordTable);
}

}  // namespace

// Out of memory, nothing is saved or loaded, and the file stays as it was.
void KivSaveWordStatistics() {
  try {
    saveWordStatistics();
  } catch (const std::exception&) {
  }
}

void KivLoadWordStatistics() {
  try {
    loadWordStatistics();
  } catch (const std::exception&) {
  }
}
