/*
 * Setters and getters through which the host keeps its modes in the shared state record. Flags,
 * levels and handles are stored as given, with no range check, and setting one triggers nothing
 * else here. The mission differs: its text is copied into a fixed buffer.
 */
#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "kivApi/frame.h"

void KivSetClassroomMode(bool on) { kiv::state().classroomMode = on; }
bool KivClassroomMode() { return kiv::state().classroomMode; }

void KivSetInGame(bool inGame) { kiv::state().inGame = inGame; }
bool KivInGame() { return kiv::state().inGame; }

void KivSetClassroomConfidenceLevel(int level) { kiv::state().classroomConfidenceLevel = level; }
int KivGetClassroomConfidenceLevel() { return kiv::state().classroomConfidenceLevel; }

void KivSetGuidanceActive(bool active) { kiv::state().guidanceActive = active; }
bool KivIsGuidanceActive() { return kiv::state().guidanceActive; }

void KivSetSavedState(bool saved) { kiv::state().savedState = saved; }
// Despite its name it only reads the flag.
bool KivResetSavedState() { return kiv::state().savedState; }

void KivSetCurrentAudioHandle(unsigned int handle) { kiv::state().currentAudioHandle = handle; }
// Gives 0xFFFFFFFF, the record's initial value, until a handle is set.
unsigned int KivCurrentAudioHandle() { return kiv::state().currentAudioHandle; }

void KivSetGameMode(int mode) { kiv::state().gameMode = mode; }
int KivGetGameMode() { return kiv::state().gameMode; }

void KivSetActivateAllPlayerLabels(bool all) { kiv::state().activateAllPlayerLabels = all; }
bool KivGetActivateAllPlayerLabels() { return kiv::state().activateAllPlayerLabels; }

// The buffer's size comes from the array type, so a mission beyond 127 characters is cut.
void KivSetCurrentMission(const char* mission) { kiv::copyText(kiv::state().currentMission, mission); }
// Points into the state record itself, so the next KivSetCurrentMission changes the text behind
// it.
const char* KivGetCurrentMission() { return kiv::state().currentMission; }
