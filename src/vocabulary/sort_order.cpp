// The order of the word list: alphabetical, random, as met in the dialogs, or due first.
#include <algorithm>

#include "frame/kiv_state.h"
#include "kivApi/vocabulary.h"
#include "platform/ascii_text.h"
#include "vocabulary/word_list_state.h"
#include "vocabulary/word_order.h"
#include "vocabulary/word_reviews.h"

bool kiv::vocabulary::wordTextBefore(const char* a, const char* b) {
  return kiv::ascii::beforeIgnoringCase(a, b);
}

void KivSetSortOrder(KivSortOrder order) {
  // A value cast from outside the enum leaves the order and the keys as they were.
  if (order != KivSortOrder::Alphabetical && order != KivSortOrder::Random &&
      order != KivSortOrder::DialogOrder && order != KivSortOrder::Due) {
    return;
  }
  KivState& state = kiv::state();
  // Takes the texts afresh in first-met order, which undoes an earlier sort; DialogOrder therefore
  // needs no step of its own.
  const bool taken = kiv::vocabulary::takeWordKeys();
  if (taken && (order == KivSortOrder::Alphabetical || order == KivSortOrder::Random)) {
    const int count = kiv::vocabulary::wordListState().wordKeyCount;
    std::sort(state.wordKeys, state.wordKeys + count, kiv::vocabulary::wordTextBefore);
  }
  // Stored even when no keys could be taken, since building a list later reads it and starts the
  // due order then.
  state.sortOrder = static_cast<int>(order);
  if (taken && order == KivSortOrder::Due) kiv::vocabulary::startDueOrder();
}

KivSortOrder KivGetSortOrder() { return static_cast<KivSortOrder>(kiv::state().sortOrder); }
