/*
 * Keeps the record's latest recognition results and gives out copies of them, never pointers to
 * the stored texts. A finished set is exchanged for the old one under resultLock, and the copying
 * readers take the same lock, so they see one whole set. Clearing or taking the results only sets
 * the count to zero: the texts stay in their slots until the next exchange. Functions that go by
 * the count then see nothing, while those that look at a single slot still find the old entry.
 */
#include "asr/result_set.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/ascii_text.h"

namespace kiv::asr {
namespace {

// Tests against the fixed number of slots, not against the current count.
bool validSlot(int i) { return i >= 0 && i < kAsrMaxResults; }

}  // namespace

// The texts must come from malloc: the record takes them over and later releases them with free.
// The caller's set is reset at the end so that it no longer refers to them.
void replaceResults(_ASRUserData* userData, NewResults* results) {
  char* previous[kAsrMaxResults] = {};
  {
    std::lock_guard<std::mutex> hold(userData->resultLock);
    for (int i = 0; i < kAsrMaxResults; ++i) {
      // Old texts are only gathered under the lock and freed after it, so readers do not wait for
      // the freeing. No reader can still be using one, as they copy while holding the lock.
      previous[i] = userData->resultTexts[i];
      userData->resultTexts[i] = i < results->count ? results->texts[i] : nullptr;
      userData->resultConfidences[i] = i < results->count ? results->confidences[i] : 0;
      // The clamp keeps a stored count within the score array, so readers can use it as a loop
      // bound.
      userData->resultWordCounts[i] =
          i < results->count ? std::clamp(results->wordCounts[i], 0, kAsrMaxWordScores) : 0;
      std::memcpy(userData->resultWordScores[i], results->wordScores[i],
                  sizeof userData->resultWordScores[i]);
    }
    userData->resultCount = results->count;
  }
  for (char* text : previous) std::free(text);
  *results = NewResults{};
}

void releaseResults(_ASRUserData* userData) {
  NewResults none;
  // Exchanging for an empty set frees the stored texts and zeroes the confidences and counts in
  // one go.
  replaceResults(userData, &none);
}

int resultCount(const _ASRUserData* userData) {
  // Read without the lock, so the set may have changed by the time the caller asks for an entry.
  return userData == nullptr ? 0 : userData->resultCount.load();
}

void clearResults(_ASRUserData* userData) {
  if (userData == nullptr) return;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  // The lock keeps this from falling in the middle of an exchange or a copy.
  userData->resultCount = 0;
}

bool copyResult(_ASRUserData* userData, int i, char* text, std::size_t textSize, std::int32_t* confidence) {
  // Reset before any check, so a false return leaves a confidence of 0 and not an old value.
  if (confidence != nullptr) *confidence = 0;
  if (text != nullptr) kiv::ascii::copyBounded(text, textSize, nullptr);
  if (userData == nullptr || !validSlot(i)) return false;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  const char* stored = userData->resultTexts[i];
  if (stored == nullptr) return false;
  if (text != nullptr) kiv::ascii::copyBounded(text, textSize, stored);
  if (confidence != nullptr) *confidence = userData->resultConfidences[i];
  return true;
}

namespace {

// With the lock held.
void copyHeldResults(_ASRUserData* userData, KivVoiceResultSet* results) {
  // Read once, so that all slots are judged by the same number. With a count of 3, slots 0 to 2
  // are copied and the later ones get zero confidences and scores.
  const int count = userData->resultCount;
  for (int i = 0; i < kAsrMaxResults; ++i) {
    const bool valid = i < count;
    kiv::ascii::copyBounded(results->texts[i], sizeof results->texts[i],
                            valid ? userData->resultTexts[i] : nullptr);
    results->confidences[i] = valid ? userData->resultConfidences[i] : 0;
    results->wordCounts[i] = valid ? userData->resultWordCounts[i] : 0;
    for (int w = 0; w < kAsrMaxWordScores; ++w)
      results->wordScores[i][w] = valid ? userData->resultWordScores[i][w] : 0;
  }
  results->count = count;
}

}  // namespace

bool copyResults(_ASRUserData* userData, KivVoiceResultSet* results) {
  if (results == nullptr) return false;
  // For a null record only the count is written; the arrays keep what the caller had in them.
  results->count = 0;
  if (userData == nullptr) return false;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  copyHeldResults(userData, results);
  return true;
}

bool takeResults(_ASRUserData* userData, KivVoiceResultSet* results) {
  if (results == nullptr) return false;
  results->count = 0;
  if (userData == nullptr) return false;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  copyHeldResults(userData, results);
  // Done under the same lock as the copy: a set stored in between would otherwise be marked as
  // taken without having been copied.
  userData->resultCount = 0;
  return true;
}

bool copySlots(_ASRUserData* userData, char (*copies)[kAsrResultTextSize], char** pointers) {
  // Nulled before the record is checked, so the caller can walk the whole array even after a false
  // return.
  for (int i = 0; i < kAsrMaxResults; ++i) pointers[i] = nullptr;
  if (userData == nullptr) return false;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  for (int i = 0; i < kAsrMaxResults; ++i) {
    // Goes by the stored text and not by the count. An empty slot keeps its null pointer, and its
    // copy buffer is not written.
    if (userData->resultTexts[i] == nullptr) continue;
    kiv::ascii::copyBounded(copies[i], kAsrResultTextSize, userData->resultTexts[i]);
    pointers[i] = copies[i];
  }
  return true;
}

std::int32_t resultConfidence(_ASRUserData* userData, int i) {
  if (userData == nullptr || !validSlot(i)) return 0;
  std::lock_guard<std::mutex> hold(userData->resultLock);
  // A slot past the end of the last stored set gives 0, because the exchange zeroed it.
  return userData->resultConfidences[i];
}

}  // namespace kiv::asr
