#ifndef KIV_VOICE_RECOGNIZER_CONTROL_H
#define KIV_VOICE_RECOGNIZER_CONTROL_H

// How the host's thread waits for the recognizer thread. A loop counts as running from the
// moment it is launched (before the thread has begun) until its thread has finished; only
// then may its record be released or a new loop be started on it.

#include "kivApi/voice.h"

namespace kiv::voice {

// A loop runs on the controller's record, or has been launched and not yet asked to stop.
bool loopActive(KivVoiceRecognition* controller);

// Asks the loop on the record to stop and waits until its thread has finished, sleeping a
// millisecond between looks. Returns at once when no loop runs.
void stopAndWait(_ASRUserData* userData);

}  // namespace kiv::voice

#endif
