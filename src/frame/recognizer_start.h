#ifndef KIV_FRAME_RECOGNIZER_START_H
#define KIV_FRAME_RECOGNIZER_START_H

namespace kiv {

// Starts the recognizer thread, for the records below the voice subsystem: a character whose
// conversation branch ends lets the learner start another one by voice. The voice subsystem
// installs the start with its controller; until then starting does nothing. Both run on the
// host's thread.
using RecognizerStart = void (*)();
void setRecognizerStart(RecognizerStart start);
void startRecognizer();

}  // namespace kiv

#endif
