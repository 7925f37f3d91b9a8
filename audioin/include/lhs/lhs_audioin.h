#ifndef LHS_AUDIOIN_H
#define LHS_AUDIOIN_H

/*
 * kivAudioIn: audio input behind the lhs_audioin... calls.
 *
 * The source is chosen by the environment variable KIV_AUDIO_IN when the input is opened:
 *   unset or empty   the capture device (PortAudio): the default one for device -1, else the
 *                    PortAudio device of that index
 *   device:NAME      the capture device of that PortAudio index, or the first input device
 *                    whose name holds NAME (in any letter case), whatever device is passed
 *   file:PATH        one audio file, played once, then silence
 *   spool:DIR        each audio file that appears in the directory DIR, in name order (byte
 *                    order), played and then removed, with at least one second of silence
 *                    before each. Names that begin with "." or end in ".tmp" are never
 *                    touched: a writer writes its file under such a name and renames it into
 *                    place when it is complete. DIR must exist and be writable. A file
 *                    cut off by closing the input stays, and plays from its start at the
 *                    next opening; one that cannot be read is removed and fails the read
 *                    (LHS_AUDIOIN_E_FILE), and the spool goes on after it.
 *   script:          the scripted source of tests (lhs/kiv_audioin_script.h)
 * File sources are paced in real time; KIV_AUDIO_SPEED=N (a number above 0) plays them N
 * times faster. Audio files of any format that libsndfile reads (WAV, AIFF, FLAC, Ogg
 * Vorbis, Opus, MP3, ...) at any rate and channel count are converted to the opened rate,
 * mono. Samples are 16-bit signed, native byte order, mono, at the rate given to
 * lhs_audioinOpen.
 *
 * Only one input is open at a time in a process. The calls are safe to make from any thread;
 * lhs_audioinStop and lhs_audioinClose wake a lhs_audioinGetSamples that waits on another.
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

/* Call statuses: 0 success, -1 a failure with no text of its own, others have a text that
   names the cause (the file, the device, the setting) of the latest failure of that kind. */
enum {
  LHS_AUDIOIN_OK = 0,
  LHS_AUDIOIN_E_GENERIC = -1,
  LHS_AUDIOIN_E_INVALID_HANDLE = 1, /* not the handle of the open input */
  LHS_AUDIOIN_E_NULL_ARGUMENT = 2,
  LHS_AUDIOIN_E_OUT_OF_ORDER = 3, /* started twice, or samples asked for while not started */
  LHS_AUDIOIN_E_NO_DEVICE = 4,    /* no capture device, or no device of that index */
  LHS_AUDIOIN_E_DEVICE = 5,       /* the capture device cannot be opened or started */
  LHS_AUDIOIN_E_SOURCE = 6,       /* KIV_AUDIO_IN or KIV_AUDIO_SPEED cannot be used */
  LHS_AUDIOIN_E_FILE = 7,         /* an audio file cannot be read */
  LHS_AUDIOIN_E_BUSY = 8,         /* an input is already open */
  LHS_AUDIOIN_E_RATE = 9          /* sampling rate outside 8000 to 192000 Hz */
};

/* Audio statuses reported by lhs_audioinGetSamples. */
enum {
  LHS_AUDIO_SAMPLES = 0,
  LHS_AUDIO_TIMEOUT = 1, /* the capture device has stopped delivering samples */
  LHS_AUDIO_SAMPLES_MORE_PENDING = 2,
  LHS_AUDIO_FIFO_OVERRUN = 3, /* the reader fell behind the device: samples were dropped */
  LHS_AUDIO_SAMPLES_LAST = 4,
  LHS_AUDIO_HARDWARE_OVERRUN = 5 /* the device itself dropped samples */
};

/* Opens the input at `frequency` Hz and stores its handle (0 on failure). device -1 is the
   default capture device; file, spool and script sources ignore it. */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinOpen(int32_t device, int32_t frequency, LhsAudioInHandle* handle);
/* Starts capturing (a file source starts or resumes playing). */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinStart(LhsAudioInHandle handle);
/* count: in, the most samples wanted; out, the samples delivered. Waits the way a capture
   device does: until `count` samples are there (file sources: until they are due, at most
   about 100 ms of audio) or about 100 ms have passed, and then delivers what there is. So
   it may deliver 0 samples with LHS_AUDIO_SAMPLES; LHS_AUDIO_TIMEOUT only once a capture
   device has delivered nothing for about a second. A failing call delivers nothing. */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinGetSamples(LhsAudioInHandle handle, uint32_t* count,
                                                       void* samples, int32_t* audioStatus);
/* Stops capturing; stopping an input that is not started does nothing and succeeds. */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinStop(LhsAudioInHandle handle);
/* Closes the input (stopping it first) and clears the handle. */
LHS_AUDIOIN_API LhsAudioInStatus lhs_audioinClose(LhsAudioInHandle* handle);
/* The UTF-16 text of a status, NUL-terminated. It stays valid for the life of the process. */
LHS_AUDIOIN_API const uint16_t* lhs_audioinErrorGetString(LhsAudioInStatus status);

#ifdef __cplusplus
}
#endif

#endif
