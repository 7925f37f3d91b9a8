#include "confidence.h"

#include <algorithm>
#include <cmath>

namespace kiv::engine {
namespace {

// A frame is speech when it is at most kSpeechRangeDb below the loudest frame of the
// utterance and louder than this (mean square in dB of 16-bit samples; a quiet room is about 30).
constexpr double kSpeechFloorDb = 30.0;

// The weights of the evidence, fitted by logistic regression on synthesised in-grammar
// answers against synthesised sentences outside the grammar (the four fitted voices of
// bench_recognition_accuracy, whose --evidence writes what they are fitted on; the other four
// and the recorded speech of bench_recognition_human check them). The loop's weights were
// fitted again when the decoder's front end stopped removing noise. Each bias puts the point where both kinds
// were told apart best at kTrustedConfidence. Stretching counts only beyond a normal pace, so that a slow
// speaker loses little.
struct Weights {
  double underFiller;  // per fraction of speech given to fillers
  double stretch;      // per speech frame per phone beyond kNormalFramesPerPhone
  double loopMargin;   // per score unit per frame
  double bias;
};
constexpr Weights kWithLoop{18.67, 0.8803, 0.2400, 9.144};
constexpr Weights kWithoutLoop{9.708, 0.3212, 0.0, 0.369};
constexpr double kNormalFramesPerPhone = 9.0;

// Fitted the same way on the sample game's word list (115 words and phrases, the four fitted
// voices of bench_recognition_drill --evidence); the bias sets the acceptance where about one result in fifty
// of the fitted voices is a trusted mistake.
struct RivalWeights {
  double confidence;  // per unit of the logit of the conversation confidence
  double margin;      // per score unit per frame
  double bias;
};
constexpr RivalWeights kRival{0.0470, 0.2483, -2.10};

}  // namespace

std::vector<bool> speechFrameMask(const std::int16_t* samples, std::size_t count, std::size_t frameShift,
                                  std::size_t frameLength, double rangeDb) {
  std::vector<double> energy;
  if (frameShift == 0 || frameLength == 0) return {};
  for (std::size_t start = 0; start < count; start += frameShift) {
    const std::size_t end = std::min(count, start + frameLength);
    double sum = 0;
    for (std::size_t i = start; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    energy.push_back(10.0 * std::log10(sum / static_cast<double>(end - start) + 1.0));
  }
  std::vector<bool> mask(energy.size(), false);
  if (energy.empty()) return mask;
  const double loudest = *std::max_element(energy.begin(), energy.end());
  const double threshold = std::max(loudest - rangeDb, kSpeechFloorDb);
  for (std::size_t i = 0; i < energy.size(); ++i) mask[i] = energy[i] > threshold;
  return mask;
}

std::uint32_t confidenceFromEvidence(const ConfidenceEvidence& evidence) {
  if (evidence.speechFrames <= 0 || evidence.pathPhones <= 0) return 0;
  const double underFiller =
      static_cast<double>(evidence.speechUnderFiller) / static_cast<double>(evidence.speechFrames);
  const double framesPerPhone =
      static_cast<double>(evidence.speechFrames) / static_cast<double>(evidence.pathPhones);
  const Weights& w = evidence.haveLoopMargin ? kWithLoop : kWithoutLoop;
  double z = w.bias - w.underFiller * underFiller -
             w.stretch * std::max(0.0, framesPerPhone - kNormalFramesPerPhone);
  if (evidence.haveLoopMargin) z += w.loopMargin * evidence.loopMarginPerFrame;
  const double probability = 1.0 / (1.0 + std::exp(-z));
  return static_cast<std::uint32_t>(std::lround(std::clamp(probability, 0.0, 1.0) * 10000.0));
}

std::uint32_t wordListConfidence(std::uint32_t confidence, double rivalMarginPerFrame) {
  const double p = std::clamp(static_cast<double>(confidence) / 10000.0, 1e-4, 1.0 - 1e-4);
  const double z = kRival.bias + kRival.confidence * std::log(p / (1.0 - p)) +
                   kRival.margin * std::min(rivalMarginPerFrame, kWidestRivalMargin);
  return static_cast<std::uint32_t>(std::lround(10000.0 / (1.0 + std::exp(-z))));
}

}  // namespace kiv::engine
