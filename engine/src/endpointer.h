#ifndef KIV_ENGINE_ENDPOINTER_H
#define KIV_ENGINE_ENDPOINTER_H

// The front end's measure of the signal: the energy of each 10 ms frame and where speech
// starts and ends.
//
// Energy is in hundredths of a decibel relative to full scale (a full-scale square wave is 0,
// a full-scale sine -301), clamped to -7200..1800: the scale of the absolute threshold.
// A frame is loud when its energy reaches the threshold: the larger of the absolute threshold
// and the tracked noise floor plus a margin that shrinks as the sensitivity grows.

#include <cstdint>

namespace kiv::engine {

constexpr int kFrameMs = 10;  // the length of a frame
constexpr std::int32_t kEnergyFloor = -7200;
constexpr std::int32_t kEnergyCeiling = 1800;

// Energy of samples on the scale above.
std::int32_t frameEnergy(const std::int16_t* samples, int count);

struct EndpointerSettings {
  bool enabled = true;
  bool endpointing = true;
  int sensitivity = 30;  // 0..100
  std::int32_t absoluteThreshold = -6000;
  int minSpeechMs = 200;          // loud sound needed before speech is declared
  int trailingSilenceMs = 300;    // quiet that ends speech (front end)
  int recognizerTimeoutMs = 600;  // quiet that ends speech when the front end does not
  int maxUtteranceMs = 20000;
};

// What a frame did.
enum class FrameEvent { None, SpeechStarted, SpeechEndedByFrontEnd, SpeechEndedByTimeout };

class Endpointer {
 public:
  explicit Endpointer(const EndpointerSettings& settings) : settings_(settings) {}

  FrameEvent processFrame(const std::int16_t* samples, int count);

  bool inSpeech() const { return inSpeech_; }
  // Frame number (from 0 at the start of the pass) of the first loud frame of the speech.
  std::int64_t speechStartFrame() const { return speechStart_; }
  std::int64_t frameCount() const { return frames_; }
  std::int32_t lastEnergy() const { return lastEnergy_; }
  // Milliseconds of quiet since the last loud frame of the speech (0 outside speech).
  int quietMs() const { return inSpeech_ ? quietRun_ * kFrameMs : 0; }
  std::int32_t noiseFloor() const { return noiseFloor_; }
  std::int32_t threshold() const;
  // Over the speech just ended: the loudest frame, the mean of the loud frames.
  std::int32_t speechPeakEnergy() const { return peakEnergy_; }
  std::int32_t speechMeanEnergy() const {
    return loudFrames_ > 0 ? static_cast<std::int32_t>(loudSum_ / loudFrames_) : kEnergyFloor;
  }

 private:
  EndpointerSettings settings_;
  std::int64_t frames_ = 0;
  std::int32_t lastEnergy_ = kEnergyFloor;
  std::int32_t noiseFloor_ = kEnergyFloor;
  bool floorSet_ = false;
  bool inSpeech_ = false;
  std::int64_t runStart_ = -1;
  int runLoud_ = 0;
  int runGap_ = 0;
  std::int64_t speechStart_ = -1;
  std::int32_t speechThreshold_ = 0;
  int quietRun_ = 0;
  std::int32_t peakEnergy_ = kEnergyFloor;
  std::int64_t loudSum_ = 0;
  std::int64_t loudFrames_ = 0;
};

}  // namespace kiv::engine

#endif
