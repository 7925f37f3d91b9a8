#include "conversation/classroom_match.h"

#include "conversation/result_text.h"
#include "kivApi/frame.h"
#include "kivApi/records.h"
#include "kivApi/vocabulary.h"
#include "vocabulary/word_reviews.h"

namespace kiv::conversation {

ClassroomVerdict judgeClassroomResult(const char* text, int confidence) {
  const KivWord* word = KivCurrentWord();
  if (word == nullptr || word->get() == nullptr) return ClassroomVerdict::NoWord;
  // The word said, perhaps inflected: the result begins with it.
  if (!startsWithIgnoringCase(text, word->get())) return ClassroomVerdict::Missed;
  KivSetClassroomConfidenceLevel(confidence);
  // The match is the word's review, before the drill picks the next word by it.
  kiv::vocabulary::recordWordReview(word, confidence);
  KivNextWord();
  return ClassroomVerdict::Matched;
}

}  // namespace kiv::conversation
