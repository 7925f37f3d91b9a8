// Due order: the words whose review has come first, then the words never scored, then the
// rest; and how many words are due.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/vocabulary.h"
#include "vocabulary/word_list_state.h"
#include "vocabulary/word_reviews.h"

namespace kiv::vocabulary {
namespace {

// How many words come between a word and its return in the same drill, when the filters
// admit that many others.
constexpr int kRequeueGap = 3;

// Smaller ranks come first. Within a group the words not shown yet in this drill come
// first, then those shown longest ago, so that a word passed over without a score goes
// behind the others of its group instead of coming round again among the first few.
struct Rank {
  int group = 0;
  int shown = -1;  // the step of the history that showed the word last; -1 for none
  std::int64_t key = 0;
  int index = 0;

  bool operator<(const Rank& other) const {
    return std::tie(group, shown, key, index) < std::tie(other.group, other.shown, other.key, other.index);
  }
};

Rank rankOf(const WordReview* review, int shown, int index, std::int64_t now) {
  if (review == nullptr) return {2, shown, 0, index};
  if (!isDue(*review, now)) return {3, shown, review->due, index};
  if (isRelearning(*review)) return {0, shown, review->lastReview, index};
  return {1, shown, review->due, index};
}

// For each index of the list, the step of the history (oldest 0) that showed it last, up
// to the current entry; the current word counts as shown last of all.
std::vector<int> lastShown(const WordListState& list) {
  std::vector<int> shown(static_cast<std::size_t>(list.wordKeyCount), -1);
  int step = 0;
  const auto mark = [&](int index) {
    if (index >= 0 && index < list.wordKeyCount) shown[static_cast<std::size_t>(index)] = step;
    ++step;
  };
  if (list.historyPosition >= 0 && list.historyStart >= 0) {
    for (int position = list.historyStart, steps = 0; steps < kHistorySize; ++steps) {
      mark(list.randomHistory[position]);
      if (position == list.historyPosition) break;
      position = (position + 1) % kHistorySize;
    }
  }
  mark(list.currentWordIndex);
  return shown;
}

// The words shown last, newest first: the current word, then the history before it.
int recentWords(const WordListState& list, int* recent, int capacity) {
  int count = 0;
  const auto add = [&](int index) {
    if (index < 0 || count >= capacity) return;
    for (int i = 0; i < count; ++i) {
      if (recent[i] == index) return;
    }
    recent[count++] = index;
  };
  add(list.currentWordIndex);
  if (list.historyPosition < 0) return count;
  for (int position = list.historyPosition, steps = 0; steps < kHistorySize && count < capacity; ++steps) {
    add(list.randomHistory[position]);
    if (position == list.historyStart) break;
    position = position == 0 ? kHistorySize - 1 : position - 1;
  }
  return count;
}

}  // namespace

int chooseDueWord(const WordListState& list) {
  const KivState& state = kiv::state();
  if (state.wordKeys == nullptr) return 0;
  const std::int64_t now = reviewNow();
  int admitted = 0;
  for (int i = 0; i < list.wordKeyCount; ++i) {
    if (!KivIsWordFiltered(wordAtIndex(i))) ++admitted;
  }
  if (admitted == 0) return 0;
  int recent[kRequeueGap];
  const int recentCount = recentWords(list, recent, std::min(kRequeueGap, admitted - 1));
  const std::vector<int> shown = lastShown(list);
  bool found = false;
  Rank best;
  for (int i = 0; i < list.wordKeyCount; ++i) {
    KivWord* word = wordAtIndex(i);
    if (KivIsWordFiltered(word)) continue;
    if (std::find(recent, recent + recentCount, i) != recent + recentCount) continue;
    const Rank rank = rankOf(wordReview(word->get()), shown[static_cast<std::size_t>(i)], i, now);
    if (!found || rank < best) best = rank;
    found = true;
  }
  // The few shown last may be hidden ones, which leaves no admitted word out.
  return found ? best.index : 0;
}

void startDueOrder() {
  WordListState& list = wordListState();
  clearRandomHistory();
  list.currentWordIndex = -1;
  const int first = chooseDueWord(list);
  list.randomHistory[0] = first;
  list.historyStart = 0;
  list.historyPosition = 0;
  list.currentWordIndex = first;
}

}  // namespace kiv::vocabulary

int KivGetDueWordCount() {
  KivWordTable& words = kiv::state().wordTable;
  const std::int64_t now = kiv::vocabulary::reviewNow();
  int due = 0;
  for (KivWordPItem* item = words.First(); item != nullptr; item = words.Next(item)) {
    if (KivIsWordFiltered(item->record)) continue;
    const kiv::vocabulary::WordReview* review = kiv::vocabulary::wordReview(item->record->get());
    if (review != nullptr && kiv::vocabulary::isDue(*review, now)) ++due;
  }
  return due;
}
