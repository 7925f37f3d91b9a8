#include "endpointer.h"

#include <algorithm>
#include <cmath>

namespace kiv::engine {
namespace {

constexpr int kMaxGapFrames = 8;               // a short dip inside a sound does not break it
constexpr std::int32_t kHysteresis = 300;      // speech ends 3 dB below the level that started it
constexpr std::int32_t kFloorRise = 100;       // the floor climbs 1/100 of the way each quiet frame
constexpr std::int32_t kFloorRiseLoud = 1000;  // and 1/1000 through a loud one

}  // namespace

std::int32_t frameEnergy(const std::int16_t* samples, int count) {
  if (count <= 0) return kEnergyFloor;
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  const double meanSquare = sum / count / (32768.0 * 32768.0);
  if (meanSquare <= 0.0) return kEnergyFloor;
  const double hundredths = 1000.0 * std::log10(meanSquare);
  return static_cast<std::int32_t>(std::clamp(std::lround(hundredths), static_cast<long>(kEnergyFloor),
                                              static_cast<long>(kEnergyCeiling)));
}

std::int32_t Endpointer::threshold() const {
  const std::int32_t margin = 1800 - 12 * std::clamp(settings_.sensitivity, 0, 100);
  return std::max(settings_.absoluteThreshold, noiseFloor_ + margin);
}

FrameEvent Endpointer::processFrame(const std::int16_t* samples, int count) {
  const std::int32_t e = frameEnergy(samples, count);
  lastEnergy_ = e;
  const std::int64_t frame = frames_++;
  if (!settings_.enabled) return FrameEvent::None;

  if (!inSpeech_) {
    // The noise floor follows the signal outside speech: down at once, up slowly (and more
    // slowly still through loud frames), so that a steady noise becomes the floor and the
    // start of a word does not.
    const bool loud = e >= threshold();
    if (!floorSet_ || e < noiseFloor_) {
      noiseFloor_ = e;
      floorSet_ = true;
    } else {
      const std::int32_t rise = loud ? kFloorRiseLoud : kFloorRise;
      noiseFloor_ += (e - noiseFloor_ + rise - 1) / rise;
    }
    if (loud) {
      if (runLoud_ == 0) runStart_ = frame;
      ++runLoud_;
      runGap_ = 0;
    } else if (runLoud_ > 0 && ++runGap_ > kMaxGapFrames) {
      runLoud_ = 0;
      runGap_ = 0;
    }
    if (runLoud_ > 0 && runLoud_ * kFrameMs >= std::max(settings_.minSpeechMs, kFrameMs)) {
      inSpeech_ = true;
      speechStart_ = runStart_;
      speechThreshold_ = threshold();
      quietRun_ = 0;
      peakEnergy_ = e;
      loudSum_ = 0;
      loudFrames_ = 0;
      runLoud_ = 0;
      runGap_ = 0;
      return FrameEvent::SpeechStarted;
    }
    return FrameEvent::None;
  }

  if (e >= speechThreshold_ - kHysteresis) {
    quietRun_ = 0;
    peakEnergy_ = std::max(peakEnergy_, e);
    loudSum_ += e;
    ++loudFrames_;
  } else {
    ++quietRun_;
  }
  const int quietMs = quietRun_ * kFrameMs;
  FrameEvent ended = FrameEvent::None;
  if (settings_.endpointing && quietMs >= std::max(settings_.trailingSilenceMs, kFrameMs)) {
    ended = FrameEvent::SpeechEndedByFrontEnd;
  } else if ((!settings_.endpointing && settings_.recognizerTimeoutMs > 0 &&
              quietMs >= settings_.recognizerTimeoutMs) ||
             (frame - speechStart_ + 1) * kFrameMs >= settings_.maxUtteranceMs) {
    ended = FrameEvent::SpeechEndedByTimeout;  // the recogniser's own limits
  }
  if (ended != FrameEvent::None) inSpeech_ = false;
  return ended;
}

}  // namespace kiv::engine
