#ifndef KIV_CONVERSATION_CLASSROOM_MATCH_H
#define KIV_CONVERSATION_CLASSROOM_MATCH_H

// The classroom drill's side of the result evaluation.

namespace kiv::conversation {

enum class ClassroomVerdict { Matched, Missed, NoWord };

// Judges one result text against the drill's current word: the word said (the text begins
// with it, case ignored) stores the confidence as the classroom confidence level, gives it to
// the word's review schedule as its score, and steps to the next word. NoWord when the drill
// has no current word.
ClassroomVerdict judgeClassroomResult(const char* text, int confidence);

}  // namespace kiv::conversation

#endif
