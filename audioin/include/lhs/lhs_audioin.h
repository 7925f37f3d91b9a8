#ifndef LHS_AUDIOIN_H
#define LHS_AUDIOIN_H

/*
 * kivAudioIn: audio input behind the lhs_audioin... calls.
 *
 * The source is chosen by the environment variable KIV_AUDIO_IN when the input is opened:
 *   unset or empty   the default capture device (PortAudio)
 *   file:PATH        one audio file, played once, then silence
 *   spool:DIR        each audio file that appears in DIR, in name order, played and removed,
 *                    with silence between them
 * File sources are paced in real time; KIV_AUDIO_SPEED=N plays them N times faster.
 * Samples are 16-bit signed mono at the rate given to lhs_audioinOpen.
 */

#include <stdint.h>

#if defined(_WIN32)
#define LHS_AUDIOIN_API __declspec(dllexport)
#else
#define LHS_AUDIOIN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t LhsAudioInStatus;
typedef uint32_t LhsAudioInHandle;

/* Call statuses: 0 success, -1 a failure with no text of its own, others have a text. */
enum {
  LHS_AUDIOIN_OK = 0,
  LHS_AUDIOIN_E_GENERIC = -1,
  LHS_AUDIOIN_E_INVALID_HANDLE = 1,
  LHS_AUDIOIN_E_NULL_ARGUMENT = 2,
  LHS_AUDIOIN_E_OUT_OF_ORDER = 3,
  LHS_AUDIOIN_E_NO_DEVICE = 4,
  LHS_AUDIOIN_E_DEVICE = 5,
  LHS_AUDIOIN_E_SOURCE = 6, /* KIV_AUDIO_IN names a source that cannot be used */
  LHS_AUDIOIN_E_FILE = 7,   /* an audio file cannot be read */
  LHS_AUDIOIN_E_BUSY = 8,   /* an input is already open */
  LHS_AUDIOIN_E_RATE = 9
};

/* Audio statuses reported by lhs_audioinGetSamples. */
enum {
  LHS_AUDIO_SAMPLES = 0,
  LHS_AUDIO_TIMEOUT = 1,
  LHS_AUDIO_SAMPLES_MORE_PENDING = 2,
  LHS_AUDIO_FIFO_OVERRUN = 3,
  LHS_AUDIO_SAMPLES_LAST = 4,
  LHS_AUDIO_HARDWARE_OVERRUN = 5
};

/* device -1 is the default device. */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinOpen(int32_t device, int32_t frequency, LhsAudioInHandle* handle);
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinStart(LhsAudioInHandle handle);
/* count: in, the most samples wanted; out, the samples delivered. Waits for samples (at most
   about 100 ms; then count 0 and status LHS_AUDIO_TIMEOUT only if the source has failed). */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinGetSamples(LhsAudioInHandle handle, uint32_t* count,
                                                       void* samples, int32_t* audioStatus);
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinStop(LhsAudioInHandle handle);
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinClose(LhsAudioInHandle* handle);
LHS_AUDIOIN_API const uint16_t* lhs_audioinErrorGetString(LhsAudioInStatus status);

#ifdef __cplusplus
}
#endif

#endif
