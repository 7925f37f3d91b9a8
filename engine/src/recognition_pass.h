#ifndef KIV_ENGINE_RECOGNITION_PASS_H
#define KIV_ENGINE_RECOGNITION_PASS_H

// One recognition pass of an audio source: from lhs_asrAudioSourceStart, frame by frame
// through feature extraction (energy, start and end of speech), the jump-back buffer (the
// lead-in before the start of speech) and the recogniser (the utterance decoded against the
// active rules), to the result that ends it.

#include <cstdint>

#include "api_support.h"

namespace kiv::engine {

// How long one advance step waits for the decoder before it asks for more audio. Short
// answers decode within it, so their result follows the trailing silence at once.
constexpr int kDecodeWaitMs = 80;

// Audio supplied and not yet advanced over may not grow past this many seconds.
constexpr int kMaxPendingSeconds = 10;

LhsStatus startPass(AudioSourceObject* source);
void breakPass(AudioSourceObject* source);
LhsStatus advancePass(EngineLock& lock, LhsHandle sourceHandle, std::uint32_t* events, std::int32_t* stopped,
                      std::int32_t* needData);

}  // namespace kiv::engine

#endif
