// Stepping through the word list: the current word, the next and previous admitted words,
// and the random and due orders with their history of the words shown.
#include <cstdlib>
#include <cstring>

#include "frame/kiv_state.h"
#include "kivApi/vocabulary.h"
#include "platform/ascii_text.h"
#include "vocabulary/word_list_state.h"
#include "vocabulary/word_reviews.h"

namespace {

using kiv::vocabulary::kHistorySize;
using kiv::vocabulary::WordListState;

bool dueOrder() { return kiv::state().sortOrder == static_cast<int>(KivSortOrder::Due); }
// Orders that step through a history of the words shown.
bool historyOrder() { return kiv::state().sortOrder == static_cast<int>(KivSortOrder::Random) || dueOrder(); }

// The first call after the keys were dropped takes them and stands on the first word.
// False when there are none to take (they stay null).
bool keysTaken(WordListState& list) {
  if (kiv::state().wordKeys != nullptr) return false;
  kiv::vocabulary::takeWordKeys();
  list.currentWordIndex = 0;
  return true;
}

// Random and due order: one step toward the newest end of the history. Replays the entries
// drawn before; at the newest end draws a new one (at random, or the word most due),
// overwriting the oldest once the ring is full.
void stepRandomForward(WordListState& list, int words) {
  const int next = (list.historyPosition + 1) % kHistorySize;
  const bool overwritesOldest = next == list.historyStart;
  if (overwritesOldest || list.randomHistory[next] == -1) {
    list.randomHistory[next] = dueOrder() ? kiv::vocabulary::chooseDueWord(list) : std::rand() % words;
  }
  list.historyPosition = next;
  if (overwritesOldest) list.historyStart = (list.historyStart + 1) % kHistorySize;
  if (list.historyStart == -1) list.historyStart = 0;
  list.currentWordIndex = list.randomHistory[list.historyPosition];
}

// Random and due order: one step back in the history, none from the oldest entry. Before the first
// draw there is no history to step in, and the current word stays.
void stepRandomBack(WordListState& list) {
  if (list.historyPosition == -1) return;
  if (list.historyPosition != list.historyStart) {
    list.historyPosition = list.historyPosition == 0 ? kHistorySize - 1 : list.historyPosition - 1;
  }
  list.currentWordIndex = list.randomHistory[list.historyPosition];
}

// From the current index, the first admitted word in the direction step (+1 or -1), wrapping
// around the list once; null (and no current word) when none is admitted.
KivWord* firstAdmitted(WordListState& list, int words, int step) {
  for (int moves = 0; moves < words; ++moves) {
    KivWord* word = kiv::vocabulary::wordAtIndex(list.currentWordIndex);
    if (!KivIsWordFiltered(word)) return word;
    list.currentWordIndex = (list.currentWordIndex + step + words) % words;
  }
  list.currentWordIndex = -1;
  return nullptr;
}

}  // namespace

KivWord* KivNextWord() {
  WordListState& list = kiv::vocabulary::wordListState();
  const int words = kiv::vocabulary::wordCount();
  if (!keysTaken(list) && words > 0) {
    if (historyOrder()) {
      stepRandomForward(list, words);
    } else {
      ++list.currentWordIndex;
    }
  }
  if (list.currentWordIndex >= words || list.currentWordIndex < 0) list.currentWordIndex = 0;
  if (kiv::state().wordKeys == nullptr || words == 0) return nullptr;
  return firstAdmitted(list, words, 1);
}

KivWord* KivPreviousWord() {
  WordListState& list = kiv::vocabulary::wordListState();
  const int words = kiv::vocabulary::wordCount();
  if (!keysTaken(list) && words > 0) {
    if (historyOrder()) {
      stepRandomBack(list);
    } else {
      --list.currentWordIndex;
    }
  }
  if (list.currentWordIndex < 0 || list.currentWordIndex >= words) list.currentWordIndex = words - 1;
  if (kiv::state().wordKeys == nullptr || words == 0) return nullptr;
  return firstAdmitted(list, words, -1);
}

KivWord* KivCurrentWord() {
  WordListState& list = kiv::vocabulary::wordListState();
  keysTaken(list);
  if (kiv::vocabulary::wordCount() == 0 || list.currentWordIndex == -1) return nullptr;
  return kiv::vocabulary::wordAtIndex(list.currentWordIndex);
}

namespace {

// The list's cursor goes back to the first word, and the random history is emptied.
void resetCursor(WordListState& list) {
  list.currentWordIndex = 0;
  kiv::vocabulary::clearRandomHistory();
}

}  // namespace

bool KivSetCurrentWord(const char* text) {
  WordListState& list = kiv::vocabulary::wordListState();
  keysTaken(list);
  const int words = kiv::vocabulary::wordCount();
  if (words == 0) return false;
  if (text == nullptr) {
    resetCursor(list);
    return false;
  }
  // A word has at most 63 characters: a longer text names none.
  char lower[64];
  const bool whole = kiv::ascii::copyBoundedLowered(lower, sizeof lower, text);
  const char* const* keys = kiv::state().wordKeys;
  if (whole && keys != nullptr && kiv::state().wordTable.Lookup(lower) != nullptr) {
    for (int i = 0; i < list.wordKeyCount; ++i) {
      if (std::strcmp(keys[i], lower) == 0) {
        list.currentWordIndex = i;
        return true;
      }
    }
  }
  resetCursor(list);
  return false;
}
