#ifndef KIV_ASR_ADAPTER_H
#define KIV_ASR_ADAPTER_H

// The speech engine adapter: the only code that calls the engine (lhs_...) and the audio
// input (lhs_audioin...). Every operation takes the session record first. The session runs
// asrInitialize, asrCreateGrammarAndContext, asrCreateRecognizer; then label lists, label
// activations, parameter setters and recognition loops in any order; at the end
// asrDestroyRecognizer, asrDestroyGrammarAndContext, asrUnInitialize.
//
// Diagnostics are single lines on standard output: "Level(name): message" from asrLog and
// "Error(call): 'engine text'" for a failed engine call.

#include <cstdint>

#include "kivApi/asr.h"
#include "lhs/lhs_audioin.h"
#include "lhs/lhs_engine.h"

// Tuning defaults of a new record.
inline constexpr std::int32_t kAsrDefaultTrailingSilence = 300;
inline constexpr std::int32_t kAsrDefaultSensitivity = 30;
inline constexpr std::int32_t kAsrDefaultAccuracy = 10000;
inline constexpr std::int32_t kAsrDefaultAbsoluteThreshold = -6000;
inline constexpr std::int32_t kAsrDefaultConfidenceLevel = 3500;

// Diagnostic levels of asrLog.
enum AsrLogLevel : unsigned { kAsrInfo = 0, kAsrWarning = 1, kAsrError = 2, kAsrFatal = 3 };

// A new record: every field zero or null, loopEnded 1, the five tuning values at their
// defaults. Null when there is no memory.
_ASRUserData* asrNewUserData();
// Releases the record and what the adapter still holds in it (result texts, label list,
// grammar handle array, acoustic data). The engine objects must have been closed before.
void asrDeleteUserData(_ASRUserData* userData);

// Engine instance.
bool asrInitialize(_ASRUserData* userData, const char16_t* acousticDataPath);
bool asrUnInitialize(_ASRUserData* userData);
bool asrIsInitialized();
// The whole file in a new std::malloc buffer (no terminator added), its size in *size; null
// when it cannot be opened or read. The caller releases the buffer with std::free.
unsigned char* ReadFileToMem(const char16_t* path, std::int32_t* size);

// Grammars and the one recognition context over all of them.
bool asrCreateGrammarAndContext(_ASRUserData* userData, int count, const LanguageMapEntry* entries);
bool asrDestroyGrammarAndContext(_ASRUserData* userData);

// The recogniser chain: audio source, feature extraction, jump-back buffer, recogniser.
bool asrCreateRecognizer(_ASRUserData* userData);
bool asrDestroyRecognizer(_ASRUserData* userData);

// Tuning: each setter stores its value in the record, then sends it to the engine.
bool asrSetTrailingSilence(_ASRUserData* userData, std::int32_t milliseconds);
bool asrSetSensitivity(_ASRUserData* userData, std::int32_t value);
bool asrSetAccuracy(_ASRUserData* userData, std::int32_t value);
bool asrSetAbsoluteThreshold(_ASRUserData* userData, std::int32_t value);
void asrSetConfidenceLevel(_ASRUserData* userData, std::int32_t value);  // stored only
bool asrSetAllParameters(_ASRUserData* userData);

// Labels: the context's labels, then which of them may be recognised. asrActivateLabels may
// be called while a loop runs; the loop then starts a new pass under the new activation.
void asrCreateLabelList(_ASRUserData* userData);
void asrActivateLabels(_ASRUserData* userData, const char* const* names, int count);

// Status checks: true for status 0, otherwise the error line is written and false returned.
bool asrCheckStatus(const char16_t* name, LhsStatus status);
bool audioinCheckStatus(const char16_t* name, LhsAudioInStatus status);
void asrLog(const char* name, const char* message, unsigned level);

// The recognition loop: sets running to 1 and runs pass after pass on the calling thread
// until running is set to 0 or a failure ends it.
void asrDoRecognize(_ASRUserData* userData);
// The same loop without setting running first: a stop requested before the loop began is
// honoured (the recognizer thread's launcher sets running before it starts the thread).
void asrRunRecognitionLoop(_ASRUserData* userData);
// The loop's clean-up: stops and closes the audio input, releases the sample buffer (may be
// null), sets running 0 and loopEnded 1. Nothing touches the record after that.
void asrCloseAudio(_ASRUserData* userData, void* sampleBuffer);
// The input energy: 0 at -7200 engine units, 1 at 1800; 0 with a null record or on failure.
double asrGetEnergyLevel(_ASRUserData* userData);

// Engine event handlers, called by the loop; each returns 0 when all went well.
LhsStatus EventResult(_ASRUserData* userData);
LhsStatus EventFxAbnorm(_ASRUserData* userData);
LhsStatus EventSpeechDetected(_ASRUserData* userData);
LhsStatus EventTsExDetected(_ASRUserData* userData);
LhsStatus EventTsRecDetected(_ASRUserData* userData);
LhsStatus EventFxGainReq(_ASRUserData* userData);

#endif
