#ifndef KIVAPI_FRAME_H
#define KIVAPI_FRAME_H

#include "kivApi/export.h"

class KivCharacter;

// The library's version, "major.minor.patch".
KIVAPI_EXPORT const char* KivGetLibraryVersion();

// Start and end. Both empty the character slots and the goal list; KivUninitialize also
// releases the goal list. Neither destroys a loaded character nor touches voice
// recognition. Calling KivInitialize is optional: the state starts empty.
KIVAPI_EXPORT void KivInitialize();
KIVAPI_EXPORT void KivUninitialize();

// The current character, or null when none is selected.
KIVAPI_EXPORT KivCharacter* KivGetCharacter();
// The loaded character in slot index (load order), or null for an empty slot or an index
// outside 0..24.
KIVAPI_EXPORT KivCharacter* KivGetCharacter(int index);
KIVAPI_EXPORT int KivGetCharacterCount();

// Modes and settings the host keeps in the library. Each setter stores its argument and has
// no other effect; each getter returns what was stored.
KIVAPI_EXPORT void KivSetClassroomMode(bool on);
KIVAPI_EXPORT bool KivClassroomMode();
KIVAPI_EXPORT void KivSetInGame(bool inGame);
KIVAPI_EXPORT bool KivInGame();
KIVAPI_EXPORT void KivSetClassroomConfidenceLevel(int level);
KIVAPI_EXPORT int KivGetClassroomConfidenceLevel();
KIVAPI_EXPORT void KivSetGuidanceActive(bool active);
KIVAPI_EXPORT bool KivIsGuidanceActive();
KIVAPI_EXPORT void KivSetSavedState(bool saved);
// Returns the saved-state flag and leaves it as it is.
KIVAPI_EXPORT bool KivResetSavedState();
// Initially 0xFFFFFFFF.
KIVAPI_EXPORT void KivSetCurrentAudioHandle(unsigned int handle);
KIVAPI_EXPORT unsigned int KivCurrentAudioHandle();
KIVAPI_EXPORT void KivSetGameMode(int mode);
KIVAPI_EXPORT int KivGetGameMode();
// Which answers the speech engine listens for: true (the initial value), all of the current
// character's player phrases from its selection on; false, only the expected answers of the
// current phrase, activated when the host asks for them with KivGetPlayerPhrases. Takes
// effect at the next character selection or request for the expected answers.
KIVAPI_EXPORT void KivSetActivateAllPlayerLabels(bool all);
KIVAPI_EXPORT bool KivGetActivateAllPlayerLabels();

// The mission name places the statistics files. It is copied (127 bytes at most; a longer
// text is cut, null counts as the empty text); the getter returns the library's copy,
// initially the empty text. A mission that is not one path component (with "/", "\", ":",
// ".." or control characters) gets no statistics files.
KIVAPI_EXPORT void KivSetCurrentMission(const char* mission);
KIVAPI_EXPORT const char* KivGetCurrentMission();

#endif
