#ifndef KIV_ASR_RESULT_SET_H
#define KIV_ASR_RESULT_SET_H

// The last result's n-best list in the session record. The recognition loop replaces it
// under the record's resultLock; readers on the host's thread copy what they need under the
// same lock with the functions below, so that they never see a released text or a set that
// is half written. Nothing here keeps the lock beyond the call.

#include <cstddef>
#include <cstdint>

#include "kivApi/asr.h"

namespace kiv::asr {

// The stored entries, best first: texts allocated with std::malloc, whose ownership passes
// to the record.
struct NewResults {
  int count = 0;
  char* texts[kAsrMaxResults] = {};
  std::int32_t confidences[kAsrMaxResults] = {};
  std::int32_t wordCounts[kAsrMaxResults] = {};
  std::int32_t wordScores[kAsrMaxResults][kAsrMaxWordScores] = {};
};

// Replaces the record's set with `results` (its texts now belong to the record) and releases
// the previous texts after the lock is given back.
void replaceResults(_ASRUserData* userData, NewResults* results);

// Releases every stored text; the set is then empty.
void releaseResults(_ASRUserData* userData);

// The number of valid entries (no lock needed: one word).
int resultCount(const _ASRUserData* userData);

// Hides the current entries: the count becomes 0, the texts stay until they are replaced.
void clearResults(_ASRUserData* userData);

// Copies slot i's text (cut to textSize - 1 bytes, always terminated when textSize > 0) and
// confidence under the lock. The slot's text is there until the next result replaces it, even
// after clearResults. False for a null record, an index outside 0..49 or an empty slot (the
// text is then empty and the confidence 0).
bool copyResult(_ASRUserData* userData, int i, char* text, std::size_t textSize, std::int32_t* confidence);

// Copies the valid entries under the lock: one consistent set. False for a null record (the
// copy is then empty).
bool copyResults(_ASRUserData* userData, KivVoiceResultSet* results);

// copyResults and clearResults in one hold of the lock.
bool takeResults(_ASRUserData* userData, KivVoiceResultSet* results);

// Copies every slot that holds a text into copies[i] (cut and terminated) and points
// pointers[i] at it, or sets pointers[i] to null for an empty slot; all under one lock.
// False for a null record (every pointer is then null).
bool copySlots(_ASRUserData* userData, char (*copies)[kAsrResultTextSize], char** pointers);

// Slot i's confidence (0 outside 0..49 or for a null record).
std::int32_t resultConfidence(_ASRUserData* userData, int i);

}  // namespace kiv::asr

#endif
