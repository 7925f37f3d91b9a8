#ifndef KIV_ENGINE_CONFIDENCE_H
#define KIV_ENGINE_CONFIDENCE_H

// How sure the recogniser is that an utterance was the grammar sentence it found. A grammar
// search always ends on some sentence of the grammar, so speech outside the grammar comes
// out as its nearest answer; the confidence tells the two apart from evidence that such
// speech leaves behind:
// - the search hides what does not fit under silence and noise: speech frames (by their
//   energy) that the best path gives to a filler;
// - an answer shorter than what was said is stretched: speech frames per phone of the path;
// - an unconstrained phone loop explains the audio much better than the grammar path does:
//   the per-frame acoustic margin between the two over the speech.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::engine {

struct ConfidenceEvidence {
  int speechFrames = 0;           // frames whose energy marks them as speech
  int speechUnderFiller = 0;      // of those, frames the best path gives to silence or noise
  int pathPhones = 0;             // phones of the pronunciations the best path took
  bool haveLoopMargin = false;    // false when no phone loop was run
  double loopMarginPerFrame = 0;  // (path score - phone loop score) / frames, in the
                                  // recogniser's score units over the frames both decoded
};

// Marks the speech frames of an utterance: frames (of frameShift samples, each measured over
// frameLength samples) whose energy lies within rangeDb of the loudest frame and above an
// absolute floor.
inline constexpr double kSpeechRangeDb = 25.0;
std::vector<bool> speechFrameMask(const std::int16_t* samples, std::size_t count, std::size_t frameShift,
                                  std::size_t frameLength, double rangeDb = kSpeechRangeDb);

// The confidence on 0..10000; at the library's default acceptance of 3500 the measured
// in-grammar answers stay above it and strangers fall below it.
std::uint32_t confidenceFromEvidence(const ConfidenceEvidence& evidence);

// A word list (every word of a classroom drill at once) holds words that sound alike, and a
// confident mistake is the worst a learner can get there. Its best entry's confidence also
// weighs the margin per frame (recogniser score units) of the best path over the best path of
// any other rule of the list, capped at kWidestRivalMargin: a narrow win is doubtful.
inline constexpr double kWidestRivalMargin = 30.0;
std::uint32_t wordListConfidence(std::uint32_t confidence, double rivalMarginPerFrame);

// The confidence at and above which a result is trusted; below it the result is doubtful.
inline constexpr std::uint32_t kTrustedConfidence = 3500;

// A doubtful best entry gets runners-up only at and above this confidence: below it the
// measured results are nearly all speech outside the grammar, and the library counts every
// entry of such a result as not recognised, so a second search would only delay it.
inline constexpr std::uint32_t kRunnerUpFloor = 2000;

}  // namespace kiv::engine

#endif
