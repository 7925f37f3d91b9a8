/*
 * Keeps the word list's single state object and the ownership of the word texts.
 * KivState::wordKeys is a second pointer to the array held here, so takeWordKeys replaces both
 * together. A lookup by index goes from that array to the word table, so keys must be taken before
 * wordAtIndex can find a word.
 */
#include "vocabulary/word_list_state.h"

#include <cstdlib>

#include "frame/kiv_state.h"

namespace kiv::vocabulary {

namespace {

void releaseWordKeys(WordListState& list) {
  if (list.wordKeys == nullptr) return;
  for (int i = 0; i < list.wordKeyCount; ++i) std::free(list.wordKeys[i]);
  std::free(static_cast<void*>(list.wordKeys));
  list.wordKeys = nullptr;
  list.wordKeyCount = 0;
}

WordListState g_list;

}  // namespace

WordListState::WordListState() {
  for (int& entry : randomHistory) entry = -1;
}

// Released when the library is unloaded; KivState::wordKeys is not looked at then, since
// the state may be gone already.
WordListState::~WordListState() { releaseWordKeys(*this); }

WordListState& wordListState() { return g_list; }

int wordCount() { return kiv::state().wordTable.Count(); }

bool takeWordKeys() {
  KivState& state = kiv::state();
  releaseWordKeys(g_list);
  // Nulled before Keys can fail, so no pointer to the freed texts remains.
  state.wordKeys = nullptr;
  char** keys = state.wordTable.Keys();
  if (keys == nullptr) return false;
  g_list.wordKeys = keys;
  g_list.wordKeyCount = state.wordTable.Count();
  state.wordKeys = keys;
  return true;
}

void clearRandomHistory() {
  for (int& entry : g_list.randomHistory) entry = -1;
  g_list.historyStart = -1;
  g_list.historyPosition = -1;
}

KivWord* wordAtIndex(int index) {
  const KivState& state = kiv::state();
  // Bounded by the count taken with the keys.
  if (state.wordKeys == nullptr || index < 0 || index >= g_list.wordKeyCount) return nullptr;
  return state.wordTable.Lookup(state.wordKeys[index]);
}

}  // namespace kiv::vocabulary
