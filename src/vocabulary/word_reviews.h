#ifndef KIV_VOCABULARY_WORD_REVIEWS_H
#define KIV_VOCABULARY_WORD_REVIEWS_H

#include <cstdint>

#include "kivApi/records.h"
#include "vocabulary/review_schedule.h"
#include "vocabulary/word_list_state.h"

// The review schedule of the current learner's words: read from "word.review" of the
// profile and mission when the word list is built, changed by every drill score and
// written back at once. The words of the file that the list lacks are kept with it.
namespace kiv::vocabulary {

inline constexpr const char* kWordReviewFile = "word.review";

// The clock the schedule reads, seconds since the epoch. Null puts the wall clock back.
using ReviewClock = std::int64_t (*)();
void setReviewClock(ReviewClock clock);
std::int64_t reviewNow();

// Reads the schedule of the current profile and mission. A missing file, or one that is
// not a review file, gives an empty schedule that the next score writes anew. A file that
// cannot be read, or one of a later version of the format, also gives an empty schedule,
// but is never replaced: the scores of this run are then kept in memory only. Without a
// current profile the schedule is kept in memory only.
void loadWordReviews();

// The word's review, or null when the schedule has never seen it scored.
const WordReview* wordReview(const char* text);

// A drill score (hundredths) of the word: its memory and due time move on, and the
// schedule is written back.
void recordWordReview(const KivWord* word, int score);

// Due order. The index of wordKeys to show next: a word said badly that is due again, then
// the other due words (most overdue first), then the words never scored (in the list's
// order), then the rest (soonest due first); only words the filters admit, and none of
// the last few shown while there are others, so that a word said badly comes back after
// a few other words. 0 when no word is admitted.
int chooseDueWord(const WordListState& list);
// The history starts anew with the word chooseDueWord picks as the current word.
void startDueOrder();

}  // namespace kiv::vocabulary

#endif
