#ifndef KIV_VOICE_CONTROLLER_LIFETIME_H
#define KIV_VOICE_CONTROLLER_LIFETIME_H

// The library's controller is created on demand and destroyed when the host takes the engine
// down, but the grammars registered in its language map belong to the loaded characters (and
// the word list), which outlive it. Destroying it keeps its language map here; the next
// controller created takes the map back, so a re-initialised engine hears the same
// characters.

#include "kivApi/voice.h"

namespace kiv::voice {

// A new controller (null without memory) holding the language map kept from the last one.
KivVoiceRecognition* newController();

// Destroys the library state's controller, if any (its destructor waits for its loop), keeps
// its language map and sets the state's pointer to null.
void destroyController();

}  // namespace kiv::voice

#endif
