// The controller as the host reaches it, to read a result before it is judged.
#include "frame/kiv_state.h"
#include "kivApi/voice.h"

KivVoiceRecognition* KivGetVoiceRecognition() { return kiv::state().voiceRecognition; }
