#ifndef KIVAPI_CONVERSATION_H
#define KIVAPI_CONVERSATION_H

#include "kivApi/export.h"
#include "kivApi/phrase.h"

class KivCharacter;
class KivAudio;
class KivHelp;

// The conversation with the current character: what it says now, what the learner may
// answer, stepping through the phrase-key history, initiators, goals, and the judgement of a
// recognition result. Everything runs on the host's thread. Without a current character the
// functions do nothing and return null, false or 0 unless a default is stated. Records and
// texts returned belong to the character and stay valid while it is loaded and unchanged.

// Selecting a character. Null deselects, rewinding the previous character to the start of its
// current initiator; selecting the current character again does nothing. A new selection
// (with all player labels active) activates the character's player labels, moves it to its
// next initiator and (re)starts recognition.
KIVAPI_EXPORT void KivSetCharacter(KivCharacter* character);

// What the character says now: the phrase under its phrase key (null after "end"), its parts
// and their phonetic spellings, translations, audio clips and help entries. Part indexes
// outside 0..getPartCount() - 1 give null, and so does a label naming nothing ("NONE").
KIVAPI_EXPORT KivPhrase* KivGetCharacterPhrase();
KIVAPI_EXPORT const char* KivGetCharacterName();
KIVAPI_EXPORT const char* KivGetCharacterBitmap();
// The phrase's action; "root" without a current character or phrase.
KIVAPI_EXPORT const char* KivGetCharacterAction();
KIVAPI_EXPORT KivAudio* KivGetCharacterAudio();
KIVAPI_EXPORT const char* KivGetCharacterPhrasePart(int i);
KIVAPI_EXPORT const char* KivGetCharacterPhoneticPart(int i);
KIVAPI_EXPORT const char* KivGetCharacterTranslationPart(int i);
KIVAPI_EXPORT KivAudio* KivGetCharacterAudioPart(int i);
KIVAPI_EXPORT KivHelp* KivGetCharacterHelp(int i);
// The audio of expected answer i, and of its part j; null for a response "end".
KIVAPI_EXPORT KivAudio* KivGetPlayerAudio(int i);
KIVAPI_EXPORT KivAudio* KivGetPlayerAudioPart(int i, int j);

// Sets the phrase key directly (a phrase label or "end"); the history is not touched.
KIVAPI_EXPORT void KivSetCharacterPhrase(char* key);
// Moves on as if the learner had given expected answer i: to the character's reply, or for
// "end" back to the current initiator; the key is pushed to the history. Nothing is scored.
KIVAPI_EXPORT void KivSetCharacterPhrase(int i);
KIVAPI_EXPORT KivPhrase* KivGetSynonym(char* label);
// The kind of phrase a label "name-code" of the current character names; 3 without one.
KIVAPI_EXPORT KivPhraseType KivGetLabelType(const char* label);

// The dialog display level the host cycles through (0, 1, 2; initially 7) and the flag that
// asks it to redraw the dialog box. Setting or toggling the level raises the flag.
KIVAPI_EXPORT int KivGetDialogDisplayLevel();
KIVAPI_EXPORT void KivSetDialogDisplayLevel(int level);
KIVAPI_EXPORT int KivToggleDialogDisplayLevel();
KIVAPI_EXPORT void KivSetUpdateVoiceBox(bool flag);
KIVAPI_EXPORT bool KivGetUpdateVoiceBox();

// The phrase-key history: a step back or forward sets the key reached (and releases the
// lock, which holds the phrase key where it is); pushing records a key without setting it.
KIVAPI_EXPORT void KivLastPhraseKey();
KIVAPI_EXPORT void KivNextPhraseKey();
KIVAPI_EXPORT void KivTogglePhraseKeyLock();
KIVAPI_EXPORT bool KivGetPhraseKeyLock();
KIVAPI_EXPORT void KivPushPhraseKeyHistory(const char* key);

// Initiators: the phrases a character opens its topics with. The host may restart from any
// completed initiator and from the first one not completed, not further ahead.
KIVAPI_EXPORT int KivGetCharacterInitiatorCount();
KIVAPI_EXPORT int KivGetCharacterCurrentInitiator();
KIVAPI_EXPORT void KivSetCharacterCurrentInitiator(int index);
KIVAPI_EXPORT bool KivCharacterInitiatorCompleted(int index);
KIVAPI_EXPORT void KivSetCharacterInitiatorCompleted(int index, bool completed);
// Clears every initiator's completed flag in every loaded character.
KIVAPI_EXPORT void KivResetCharacterInitiatorCompleted();

// The expected answers of the current character phrase, in order; a response "end" gives a
// null entry. KivGetPlayerPhrases fills answers (room for 10 entries) and, when player labels
// are activated per phrase, makes exactly these labels active in the engine.
KIVAPI_EXPORT void KivGetPlayerPhrases(KivPhrase** answers);
// The response count; 0 when the only response is "end".
KIVAPI_EXPORT int KivGetPlayerPhraseCount();
KIVAPI_EXPORT KivPhrase* KivGetPlayerPhrase(int i);
KIVAPI_EXPORT const char* KivGetPlayerPhrasePart(int i, int j);
KIVAPI_EXPORT const char* KivGetPlayerPhoneticPart(int i, int j);
KIVAPI_EXPORT const char* KivGetPlayerTranslationPart(int i, int j);
KIVAPI_EXPORT KivHelp* KivGetPlayerHelp(int i, int j);
// Gives the character phrase labelled target the responses of the one labelled source.
KIVAPI_EXPORT void KivSetPlayerPhrases(const char* target, const char* source);

// The goals of every loaded dialog, in load order (no current character needed).
KIVAPI_EXPORT int KivGetGoalCount();
KIVAPI_EXPORT KivPhrase* KivGetGoal(int i);
KIVAPI_EXPORT bool KivIsGoalComplete(int i);
// Moves the phrase key back to the most recent goal phrase of the history, or to the current
// initiator when there is none, and raises the redraw flag.
KIVAPI_EXPORT void KivRestorePreviousGoal();

// Judges the stored recognition result against the expected answers (or, in classroom mode,
// the current word), acts on it and clears it. True when the conversation or drill moved: an
// answer matched or an error response was chosen. False without voice recognition.
//
// A result is an answer when it is a beginning of the answer's text without punctuation, case
// of A to Z ignored; an empty result is no answer. A result below the confidence threshold
// makes the character say an error response when error responses are on; the error response
// is not recorded in the history, so to return to the phrase that was asked the host records
// it (KivPushPhraseKeyHistory only flags it) and steps back (KivLastPhraseKey). A confident
// result that matches nothing ends the branch where "end" is among the answers. In classroom
// mode a result that begins with the current word, at any confidence, steps to the next word.
KIVAPI_EXPORT bool KivCheckVRResult();
// The confidence of the last judged result, 0 to 1 (0.1 after a confident miss); 0 without a
// current character.
KIVAPI_EXPORT float KivGetConfidenceLevelResult();
// The recogniser's score of each word of the result last judged by KivCheckVRResult (the
// entry that matched, or the best entry when none did), in the order spoken: the word's
// acoustic margin per frame over a free phone loop, in hundredths (higher is better; about 0
// for a word said as the answer has it, far below for a word said otherwise). Writes at most
// `capacity` scores into `scores` (none when it is null) and returns the number of scored
// words: 0 before a judged result, when no entry was there or the recogniser scored no words;
// at most 32 words of an entry are scored.
KIVAPI_EXPORT int KivGetVRWordScores(int* scores, int capacity);

#endif
