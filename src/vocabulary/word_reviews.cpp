#include "vocabulary/word_reviews.h"

#include <string>
#include <utility>
#include <vector>

#include "learner/profile_tree.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "vocabulary/review_file.h"

namespace kiv::vocabulary {
namespace {

struct ReviewStore {
  WordReviews reviews;
  std::string path;  // where the schedule is written; empty: nowhere
};

ReviewStore g_store;
ReviewClock g_clock = nullptr;

// What the file at path gives, and whether the schedule may replace it.
bool readReviewFile(const std::string& path, WordReviews* reviews) {
  reviews->clear();
  if (!platform::fileExists(path.c_str())) return true;
  std::vector<unsigned char> bytes;
  if (!platform::readWholeFile(path.c_str(), &bytes)) return false;
  const ReviewFileRead read = parseReviewFile(bytes.data(), bytes.size(), reviews);
  return read != ReviewFileRead::Newer;
}

void writeReviews() {
  if (g_store.path.empty()) return;
  const std::string contents = formatReviewFile(g_store.reviews);
  // A failed write leaves the file as it was; the schedule in memory stays ahead of it.
  platform::replaceFile(g_store.path.c_str(), contents.data(), contents.size());
}

}  // namespace

void setReviewClock(ReviewClock clock) { g_clock = clock; }

std::int64_t reviewNow() { return g_clock != nullptr ? g_clock() : platform::secondsSinceEpoch(); }

void loadWordReviews() {
  g_store = ReviewStore();
  std::string path;
  if (!learner::buildStatisticsPath(&path, learner::kStatisticsSubdirectory)) return;
  path += kWordReviewFile;
  if (readReviewFile(path, &g_store.reviews)) g_store.path = std::move(path);
}

const WordReview* wordReview(const char* text) {
  if (text == nullptr) return nullptr;
  const auto found = g_store.reviews.find(text);
  return found != g_store.reviews.end() ? &found->second : nullptr;
}

void recordWordReview(const KivWord* word, int score) {
  if (word == nullptr || word->get() == nullptr || word->get()[0] == '\0') return;
  const WordReview* before = wordReview(word->get());
  const WordReview after = reviewed(before, score, reviewNow());
  g_store.reviews.insert_or_assign(std::string(word->get()), after);
  writeReviews();
}

}  // namespace kiv::vocabulary
