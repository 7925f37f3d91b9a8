#ifndef KIV_AUDIOIN_DEVICES_H
#define KIV_AUDIOIN_DEVICES_H

/*
 * The capture devices that KIV_AUDIO_IN=device:NAME can choose, for a host that shows them to
 * the learner: the sound system's input devices (NAME their PortAudio index), then the sources
 * of the sound server (PulseAudio, or PipeWire's PulseAudio service; NAME the source's name).
 */

#include <stdint.h>

#include "lhs/lhs_audioin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One device: the NAME of device:NAME, what the device is called, and whether it is the one
   that device -1 opens. The texts are UTF-8 and valid only during the call. */
typedef void (*KivAudioInDeviceFunction)(const char* setting, const char* description, int32_t isDefault,
                                         void* context);

/* Calls `each` for every capture device, in order; returns how many there were. */
LHS_AUDIOIN_API int32_t kivAudioInListCaptureDevices(KivAudioInDeviceFunction each, void* context);

#ifdef __cplusplus
}
#endif

#endif
