#ifndef KIV_ENGINE_SCRIPT_H
#define KIV_ENGINE_SCRIPT_H

/*
 * The script of kivEngine: deterministic behaviour for tests of the code above the engine.
 *
 * With the descriptor line "backend = scripted" the engine decodes nothing: the steps of
 * lhs_asrAudioSourceAdvance, the results and the abnormal conditions come from this script.
 * With an empty script, Advance consumes the supplied audio and reports needData with no
 * events. Whatever the backend, the script can make any lhs_ call fail with a chosen status,
 * and it records what the engine was sent: every call in order, every parameter list, every
 * label activation.
 *
 * Process-wide and thread-safe: a test sets the script on its thread while the recognition
 * loop runs on another. Texts are 8-bit ISO 8859-1 (one UTF-16 code unit per byte, as the
 * library widens and narrows them).
 */

#include <stdint.h>

#include "lhs/lhs_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Empties the script (steps, results, conditions, failures, energy level) and every record
   (call log, counts, parameter lists, activations). */
LHS_API void kivEngineScriptReset(void);

/* Queues one step: the next lhs_asrAudioSourceAdvance of a running pass reports these event
   bits, stopped and needData, and consumes the audio supplied so far. A step with stopped set
   ends the pass. A step with LHS_EVENT_RESULT makes the next queued result (or an empty one
   when none is queued) the recogniser's result, read through lhs_asrRecCreateResult. */
LHS_API void kivEngineScriptPushAdvance(uint32_t events, int32_t stopped, int32_t needData);

/* Queues one result: its type (LHS_RESULT_...) and its n-best entries, best first. */
LHS_API void kivEngineScriptPushResult(int32_t type, uint32_t count, const char* const* texts,
                                       const uint32_t* confidences);

/* Gives entry `index` of the result queued last the word scores that lhs_asrResGetWordScores
   reports for it; nothing happens when no result is queued or it has no such entry. */
LHS_API void kivEngineScriptSetWordScores(uint32_t index, uint32_t count, const int32_t* scores);

/* Queues the condition that the next lhs_asrFxGetAbnormCondition reports. */
LHS_API void kivEngineScriptPushAbnormCondition(int32_t condition);

/* The level lhs_asrFxGetEnergyLevel reports from now on (instead of the measured one). */
LHS_API void kivEngineScriptSetEnergyLevel(int32_t level);

/* Makes call number nth (1 = the first after the last reset) of the named lhs_ function fail
   with status, doing nothing else; nth 0 makes every call fail. Several failures may be set
   for one function. Returns 0, or -1 for a name that is no lhs_ call. */
LHS_API int kivEngineScriptFailCall(const char* function, uint32_t nth, LhsStatus status);

/* How often the named function was called since the last reset (failed calls included). */
LHS_API uint32_t kivEngineScriptCallCount(const char* function);

/* The calls in order since the last reset (at most 65536 are kept); the name of call index,
   or null past the end. */
LHS_API uint32_t kivEngineScriptCallLogSize(void);
LHS_API const char* kivEngineScriptCallLogEntry(uint32_t index);

/* Every parameter list sent (lhs_asrFxSetParamList or lhs_asrRecSetParamList), accepted or
   not. GetParamList gives the function's name, copies at most capacity pairs and tells the
   list's length; it returns 0, or -1 for an index past the end. */
LHS_API uint32_t kivEngineScriptParamListCount(void);
LHS_API int kivEngineScriptGetParamList(uint32_t index, const char** function, LhsParam* params,
                                        uint32_t capacity, uint32_t* count);

/* Every label list given to lhs_asrCtxActivateLabels. ActivationSize is its number of
   entries (0 past the end); GetActivationEntry copies one entry's flag and text (cut to
   textSize - 1 bytes and terminated) and returns 0, or -1 past the end. */
LHS_API uint32_t kivEngineScriptActivationCount(void);
LHS_API uint32_t kivEngineScriptActivationSize(uint32_t index);
LHS_API int kivEngineScriptGetActivationEntry(uint32_t index, uint32_t entry, int32_t* flag, char* text,
                                              uint32_t textSize);

#ifdef __cplusplus
}
#endif

#endif
