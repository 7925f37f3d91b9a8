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

// Quiet after speech at which what was said so far is decoded. A trusted result of that
// decode ends the utterance then; any other is reported once the full trailing silence has
// shown that nothing more comes, so that a pause at a comma or a sentence not yet finished is
// not cut. Speech that resumes drops it, and the whole utterance is decoded later.
constexpr int kEarlyEndMs = 150;

// How long an advance step waits for that decode before it asks for more audio: about one
// step of the recognition loop's audio.
constexpr int kEarlyEndWaitMs = 20;

// Audio supplied and not yet advanced over may not grow past this many seconds.
constexpr int kMaxPendingSeconds = 10;

LhsStatus startPass(AudioSourceObject* source);
void breakPass(AudioSourceObject* source);
LhsStatus advancePass(EngineLock& lock, LhsHandle sourceHandle, std::uint32_t* events, std::int32_t* stopped,
                      std::int32_t* needData);

}  // namespace kiv::engine

#endif
