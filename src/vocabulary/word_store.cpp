#include "vocabulary/word_store.h"

#include <deque>
#include <new>
#include <utility>

namespace kiv::vocabulary {

namespace {

// A deque keeps every record in place while more are added.
struct WordStore {
  std::deque<KivWord> current;   // the words of the list built last
  std::deque<KivWord> previous;  // the words of the list before it, which the host may hold
};

WordStore g_store;

}  // namespace

KivWord* newWord() {
  try {
    return &g_store.current.emplace_back();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void dropNewestWord() {
  if (!g_store.current.empty()) g_store.current.pop_back();
}

void beginWordGeneration() {
  g_store.previous.clear();
  std::swap(g_store.previous, g_store.current);
}

}  // namespace kiv::vocabulary
