#ifndef KIV_VOCABULARY_WORD_LIST_STATE_H
#define KIV_VOCABULARY_WORD_LIST_STATE_H

#include "kivApi/records.h"

// The word list's cursor and random-order history, and its hold on the word texts in
// stepping order (KivState::wordKeys). The words themselves are KivState::wordTable.

namespace kiv::vocabulary {

inline constexpr int kHistorySize = 500;

struct WordListState {
  int currentWordIndex = -1;  // index into wordKeys; -1 when there is no current word
  // Ring of the word indices drawn in random order; -1 marks an empty entry.
  int randomHistory[kHistorySize] = {};
  int historyStart = -1;     // ring index of the oldest entry; -1 while the ring is empty
  int historyPosition = -1;  // ring index of the current entry; -1 while the ring is empty
  // The texts last taken into KivState::wordKeys (released when taken anew) and their count.
  char** wordKeys = nullptr;
  int wordKeyCount = 0;

  WordListState();
  ~WordListState();
  WordListState(const WordListState&) = delete;
  WordListState& operator=(const WordListState&) = delete;
};

WordListState& wordListState();

// Number of words in the word list.
int wordCount();

// Replaces KivState::wordKeys by the word texts in the order they were first met, releasing
// the texts taken before. False (wordKeys then null) when memory runs out.
bool takeWordKeys();

// Empties the random history: no entry, no start, no position.
void clearRandomHistory();

// The word that wordKeys names at index, or null outside the keys.
KivWord* wordAtIndex(int index);

}  // namespace kiv::vocabulary

#endif
