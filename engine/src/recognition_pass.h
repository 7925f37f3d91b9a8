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

// Two looks at what was said before the full trailing silence. The first, at kEarlyEndMs of
// quiet, and the second, at kSecondLookMs, which decodes the speech with the same edge of
// silence as the decode of the whole utterance would (see decodedSpan). Either ends the
// utterance with a trusted result (in a word list with any result), unless the learner may
// still be saying more: the search stopped inside an answer (a comma), or the words heard
// begin a longer active answer. Anything else waits for the full silence, and is then the
// second look's result, decoded already. Speech that resumes drops both.
constexpr int kEarlyEndMs = 150;
constexpr int kSecondLookMs = 200;
// The first look hears this much of the quiet so far once more (see firstLookSamples).
constexpr int kFirstLookPadMs = 100;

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
