#include "conversation/classroom_match.h"

namespace kiv::conversation {

// The word list is not part of the library yet: a drill has no current word.
ClassroomVerdict judgeClassroomResult(const char* /*text*/, int /*confidence*/) {
  return ClassroomVerdict::NoWord;
}

}  // namespace kiv::conversation
