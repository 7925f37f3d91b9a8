#ifndef KIVTALK_DEMO_H
#define KIVTALK_DEMO_H

#include "app.h"

namespace kivtalk {

// Plays one whole conversation and a short drill by itself: the learner's answers are
// spoken by espeak-ng into the spool source, and the transcript shows what was recognised,
// the confidences, the verdicts, the scores and the final statistics. Exit status 0 when
// the conversation reached its end.
int runDemo(App& app);

}  // namespace kivtalk

#endif
