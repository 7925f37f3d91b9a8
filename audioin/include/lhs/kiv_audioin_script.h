#ifndef KIV_AUDIOIN_SCRIPT_H
#define KIV_AUDIOIN_SCRIPT_H

/*
 * The scripted audio source, for tests of code that reads audio through the lhs_audioin...
 * calls. Select it with KIV_AUDIO_IN=script: and queue what the reader is to get.
 *
 * The queue is read in order by lhs_audioinGetSamples: samples and silence are delivered as
 * fast as the reader asks for them (a step spans as many calls as it needs; one call may
 * take several consecutive sample steps); an audio status or a failure step is reported by
 * a call of its own, with no samples. With the queue empty the source delivers silence in
 * real time (KIV_AUDIO_SPEED times faster), and a step queued then is taken up at once.
 *
 * The call failures of kivAudioInScriptFailCall apply to every source, so a file or spool
 * source can be made to fail too. A failed call changes nothing: after a failed close the
 * input is still open. The script is process-wide and outlives inputs; every function is
 * safe to call from any thread while another reads.
 *
 * The capture device failing mid-utterance, for example:
 *   kivAudioInScriptQueueFile("hola.wav", 8000);                  the first half second at 16 kHz
 *   kivAudioInScriptQueueAudioStatus(LHS_AUDIO_HARDWARE_OVERRUN);  then the device fails
 * or kivAudioInScriptQueueFailure(LHS_AUDIOIN_E_DEVICE) for a failing call instead.
 */

#include <stdint.h>

#include "lhs/lhs_audioin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The six calls, for kivAudioInScriptFailCall and kivAudioInScriptCallCount. */
enum {
  KIV_AUDIOIN_CALL_OPEN = 0,
  KIV_AUDIOIN_CALL_START = 1,
  KIV_AUDIOIN_CALL_GET_SAMPLES = 2,
  KIV_AUDIOIN_CALL_STOP = 3,
  KIV_AUDIOIN_CALL_CLOSE = 4,
  KIV_AUDIOIN_CALL_ERROR_GET_STRING = 5
};

/* States of kivAudioInScriptInputState. */
enum { KIV_AUDIOIN_STATE_CLOSED = 0, KIV_AUDIOIN_STATE_OPEN = 1, KIV_AUDIOIN_STATE_STARTED = 2 };

/* Empties the queue, clears every call failure and the call counts. The input, if one is
   open, stays open. */
LHS_AUDIOIN_API void kivAudioInScriptReset(void);

/* The next `times` calls of `call` fail with `status` (any value other than 0, -1 included);
   times < 0: every call until reset; times 0 clears the failure. lhs_audioinErrorGetString
   "fails" by returning null. */
LHS_AUDIOIN_API void kivAudioInScriptFailCall(int32_t call, LhsAudioInStatus status, int32_t times);

/* Queues samples at the opened rate. */
LHS_AUDIOIN_API void kivAudioInScriptQueueSamples(const int16_t* samples, uint32_t count);
/* Queues `count` samples of silence (delivered as fast as samples, unlike the idle silence). */
LHS_AUDIOIN_API void kivAudioInScriptQueueSilence(uint32_t count);
/* Queues an audio file, converted to the opened rate and mono when it is reached; at most
   maxSamples of it (0: all). Fails with LHS_AUDIOIN_E_FILE when it cannot be read now. */
LHS_AUDIOIN_API LhsAudioInStatus kivAudioInScriptQueueFile(const char* path, uint32_t maxSamples);
/* Queues one lhs_audioinGetSamples that succeeds with no samples and this audio status. */
LHS_AUDIOIN_API void kivAudioInScriptQueueAudioStatus(int32_t audioStatus);
/* Queues one lhs_audioinGetSamples that fails with this status. */
LHS_AUDIOIN_API void kivAudioInScriptQueueFailure(LhsAudioInStatus status);

/* The number of queued steps not yet (fully) consumed. */
LHS_AUDIOIN_API uint32_t kivAudioInScriptPending(void);
/* Waits until the queue is empty: 1 when it is, 0 when timeoutMilliseconds passed first. */
LHS_AUDIOIN_API int32_t kivAudioInScriptWaitUntilConsumed(uint32_t timeoutMilliseconds);
/* How often `call` was made since the last reset (failed calls included). */
LHS_AUDIOIN_API uint32_t kivAudioInScriptCallCount(int32_t call);
/* Whether an input is open or started, whatever its source. */
LHS_AUDIOIN_API int32_t kivAudioInScriptInputState(void);
/* Samples the scripted source has delivered since the last reset, silence included. */
LHS_AUDIOIN_API uint64_t kivAudioInScriptSamplesDelivered(void);

#ifdef __cplusplus
}
#endif

#endif
