#ifndef KIVAPI_VOICE_H
#define KIVAPI_VOICE_H

#include "kivApi/asr.h"
#include "kivApi/export.h"

// Most entries of the language map.
inline constexpr int kKivLanguageMapSize = 100;

// The voice recognition controller: the language map, the engine session record with a saved
// copy of its tuning values, and the state the host reads. One per process, kept in the
// library state. Copying is not supported: a controller owns its records and texts alone.
class KIVAPI_EXPORT KivVoiceRecognition {
 public:
  KivVoiceRecognition();
  // Waits for a loop that still runs on the record, then takes the session down and releases
  // both records and the language map's texts.
  ~KivVoiceRecognition();
  KivVoiceRecognition(const KivVoiceRecognition&) = delete;
  KivVoiceRecognition& operator=(const KivVoiceRecognition&) = delete;

  // Builds the engine session from the language map: instance, every grammar in one context,
  // the recogniser chain. A session built before is taken down first (once its loop ended).
  bool initialize();
  // Adds one language map entry for `name` (a character's name or "wordList"); the first two
  // arguments have no effect. Defined with the language map (grammar subsystem).
  void addLanguageMap(char* language, char* acousticDataPath, char* name);
  int getLanguageMapCount();
  _ASRUserData* getUserData();

  // Asks the recognition loop to run (its running flag); the thread is started elsewhere.
  void startRecognition();
  // A request: the loop ends within one chunk of samples.
  void stopRecognition();
  // True while a recognition loop runs on the record.
  bool isVoiceRecognitionOn();
  // Whether an engine instance exists (process-wide).
  bool isInitialized();

  // The result set. The recognition loop may replace it at any time, so the readers copy it
  // under the result lock: getResult(i) returns a copy of entry i that belongs to the
  // controller (valid until the next getResult(i) or getResults on the host's thread);
  // getResults returns the controller's copies of all 50 slots (null where a slot is empty).
  int getResultCount();
  char* getResult(int i);
  char** getResults();
  int getResultConfidence(int i);
  // Copies entry i's text (cut to textSize - 1 bytes, always terminated) and confidence
  // under the lock. False without a record, for i outside 0..49, or when the slot is empty.
  bool copyResult(int i, char* text, int textSize, int* confidence);
  // Copies the whole result set under the lock, so that count, texts and confidences come
  // from one result event. False without a record (the set is then empty).
  bool copyResults(KivVoiceResultSet* results);
  // Hides the current results (the count becomes 0).
  void clearResult();
  // copyResults and clearResult under one hold of the lock: a result the loop stores right
  // after the copy stays for the next reader instead of being hidden unseen.
  bool takeResults(KivVoiceResultSet* results);

  // The five tuning values of the engine session record, stored as given (the engine's own
  // units); without a record the setters do nothing and the getters give the defaults. The
  // exported KivSet... functions convert from the host's scales and send them to the engine.
  void setTrailingSilence(int milliseconds);
  void setSensitivity(int value);
  void setAccuracy(int value);
  void setAbsoluteThreshold(int value);
  void setConfidenceLevel(int value);
  int getTrailingSilence();
  int getSensitivity();
  int getAccuracy();
  int getAbsoluteThreshold();
  int getConfidenceLevel();
  // The five tuning values return to the committed ones.
  void undoUserData();
  // The five tuning values become the committed ones.
  void setUndoUserData();

  // The listening mode and whether a poor result draws an error response: flags that are
  // stored as given.
  bool isListening();
  void setIsListening(bool on);
  bool isErrorResponseEnabled();
  void setErrorResponseEnabled(bool on);

  _ASRUserData* userData;
  _ASRUserData* savedUserData;
  LanguageMapEntry languageMap[kKivLanguageMapSize];
  int languageMapCount;
  bool listeningMode;
  bool errorResponseEnabled;

 private:
  void takeSessionDown();

  // The host's copies handed out by getResult and getResults.
  char resultCopies[kAsrMaxResults][kAsrResultTextSize];
  char* resultCopyPointers[kAsrMaxResults];
};

// The controller, or null before a dialog load or KivInitializeVoiceRecognition created it.
// A host reads the result set through it (copyResults) to show what was heard before
// KivCheckVRResult judges and clears it; it belongs to the library.
KIVAPI_EXPORT KivVoiceRecognition* KivGetVoiceRecognition();

// The engine: brought up, queried and taken down.
// True when the session is ready: instance, grammars and recogniser chain; false (with the
// reason written) when any of them could not be made, which then leaves no instance behind.
KIVAPI_EXPORT bool KivInitializeVoiceRecognition();
// Takes the engine down and destroys the controller; the grammars registered so far (the
// loaded characters', the word list's) are kept for the next controller, so a later
// KivInitializeVoiceRecognition hears the loaded characters again.
KIVAPI_EXPORT bool KivUnInitializeVoiceRecognition();
KIVAPI_EXPORT bool KivIsVoiceRecognitionInitialized();
KIVAPI_EXPORT void KivStartVoiceRecognitionEngine();
// Closes the recogniser chain; the loop must have been stopped first.
KIVAPI_EXPORT void KivStopVoiceRecognition();
// As KivUnInitializeVoiceRecognition, once the loop has ended.
KIVAPI_EXPORT void KivDestroyVoiceRecognitionEngine();

// The recognizer thread.
KIVAPI_EXPORT void KivLaunchVoiceRecognitionThread();
KIVAPI_EXPORT void KivRecognizerThread(void* userData);
KIVAPI_EXPORT void KivStopVoiceRecognitionThread();

// Listening.
KIVAPI_EXPORT void KivSetVoiceRecognitionListeningMode(bool on);
KIVAPI_EXPORT bool KivIsVoiceRecognitionListening();
KIVAPI_EXPORT void KivSetVoiceRecognitionListening(bool on);
// The input energy, 0 at the bottom of the engine's range and 1 at its top; 0 while no
// recogniser chain is up. Unlike the rest of the interface, which belongs to the host's
// thread, this may be called from any thread at any time (a level meter on a UI thread),
// even while the host's thread initialises or takes down the engine.
KIVAPI_EXPORT float KivGetVoiceEnergyLevel();

// Tuning settings on the host's scales. With `apply` the value reaches the engine at once
// (a running loop is stopped and started again around it); without, at the next commit.
KIVAPI_EXPORT void KivSetTrailingSilence(int milliseconds, bool apply);
KIVAPI_EXPORT void KivSetSensitivity(int value, bool apply);
KIVAPI_EXPORT void KivSetAccuracy(int value, bool apply);
// x from 0 to 100; stored as (100 - x) * 90 - 7200 engine energy units. A value below 0
// counts as 0 and one above 100 as 100.
KIVAPI_EXPORT void KivSetAbsoluteThreshold(int value, bool apply);
// Never sent to the engine; the flag has no effect.
KIVAPI_EXPORT void KivSetConfidenceLevel(int value, bool apply);
KIVAPI_EXPORT float KivGetTrailingSilence();  // seconds
KIVAPI_EXPORT int KivGetSensitivity();
KIVAPI_EXPORT int KivGetAccuracy();           // the stored value / 100
KIVAPI_EXPORT int KivGetAbsoluteThreshold();  // (stored + 7200) / 90
KIVAPI_EXPORT int KivGetConfidenceLevel();
KIVAPI_EXPORT void KivSetErrorResponseEnabled(bool on);
// Sends the four engine settings and makes all five the committed values.
KIVAPI_EXPORT void KivCommitVRAttributes();
// The five settings return to the committed values; nothing is sent to the engine.
KIVAPI_EXPORT void KivUndoVRAttributeChanges();

#endif
