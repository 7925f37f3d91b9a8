// The front end on synthetic signals: energy on the threshold scale, and where speech starts
// and ends.
#include <gtest/gtest.h>

#include "endpointer.h"
#include "signals.h"

namespace kiv::engine {
namespace {

using kiv::test::SignalBuilder;

// The frame is the zero-based index of the frame whose processing reported the event, which for a
// start is later than where the speech began.
struct Event {
  FrameEvent event;
  std::int64_t frame;
};

// Feeds whole frames of 160 samples, 10 ms each, and drops an incomplete one at the end. The frame
// count already includes the frame just processed, hence the minus one. speechStart is written
// only when speech starts, so a caller presets it to a value such as -1 to tell that nothing was
// found.
std::vector<Event> run(const std::vector<std::int16_t>& signal, const EndpointerSettings& settings,
                       std::int64_t* speechStart = nullptr) {
  Endpointer ep(settings);
  std::vector<Event> events;
  for (std::size_t at = 0; at + 160 <= signal.size(); at += 160) {
    const FrameEvent e = ep.processFrame(signal.data() + at, 160);
    if (e != FrameEvent::None) events.push_back({e, ep.frameCount() - 1});
    if (e == FrameEvent::SpeechStarted && speechStart != nullptr) *speechStart = ep.speechStartFrame();
  }
  return events;
}

TEST(Endpointer, EnergyIsInHundredthsOfADecibelBelowFullScale) {
  std::vector<std::int16_t> square(160);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = i % 2 == 0 ? 32767 : -32767;
  EXPECT_NEAR(frameEnergy(square.data(), 160), 0, 1);
  // At 1000 Hz the 10 ms frame holds ten whole periods, so no cut-off period disturbs the measured
  // level.
  const auto sine = SignalBuilder().tone(10, -20.0, 1000.0).samples();
  EXPECT_NEAR(frameEnergy(sine.data(), 160), -2000, 5);
  // Silence has no finite level in decibels, so the floor stands in for it and is compared
  // exactly.
  const std::vector<std::int16_t> zero(160, 0);
  EXPECT_EQ(frameEnergy(zero.data(), 160), kEnergyFloor);
}

TEST(Endpointer, AToneBurstIsSpeechFromItsFirstFrameAndEndsAfterTheTrailingSilence) {
  // Frames 0 to 49 are silent, 50 to 109 carry the tone and 110 to 209 are silent again, far more
  // than the 30 quiet frames the end needs.
  const auto signal = SignalBuilder().silence(500).tone(600, -20.0).silence(1000).samples();
  std::int64_t start = -1;
  const auto events = run(signal, EndpointerSettings{}, &start);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, FrameEvent::SpeechStarted);
  EXPECT_EQ(start, 50);            // the burst begins at 500 ms
  EXPECT_EQ(events[0].frame, 69);  // declared after 200 ms of sound
  EXPECT_EQ(events[1].event, FrameEvent::SpeechEndedByFrontEnd);
  EXPECT_EQ(events[1].frame, 139);  // burst over at frame 110, then 300 ms of quiet
}

TEST(Endpointer, TheTrailingSilenceSettingMovesTheEnd) {
  const auto signal = SignalBuilder().silence(300).tone(500, -20.0).silence(1500).samples();
  EndpointerSettings settings;
  settings.trailingSilenceMs = 800;
  const auto events = run(signal, settings);
  ASSERT_EQ(events.size(), 2u);
  // The tone ends after 30 + 50 = 80 frames and 800 ms are 80 more, so the end falls on index 159.
  EXPECT_EQ(events[1].frame, 80 + 80 - 1);
}

TEST(Endpointer, AShortClickIsNoSpeech) {
  // The click is loud but lasts 12 frames, short of the 20 that declare speech.
  const auto signal = SignalBuilder().silence(300).tone(120, -10.0).silence(800).samples();
  EXPECT_TRUE(run(signal, EndpointerSettings{}).empty());
}

TEST(Endpointer, SoundBelowTheAbsoluteThresholdIsNoSpeech) {
  const auto signal = SignalBuilder().silence(300).tone(800, -65.0).silence(800).samples();
  EXPECT_TRUE(run(signal, EndpointerSettings{}).empty());
  EndpointerSettings lower;
  // The tone lies at -6500 on this scale, so a threshold of -7000 lets it through. The sensitivity
  // is raised as well, to narrow the margin over the noise.
  lower.absoluteThreshold = -7000;
  lower.sensitivity = 100;
  EXPECT_FALSE(run(signal, lower).empty());
}

TEST(Endpointer, SpeechMustRiseAboveTheNoiseByTheSensitivitysMargin) {
  // Noise at -40 dB; a tone at -33 dB sums to about 7 dB above it, one at -20 dB to 20 dB.
  const auto faint = SignalBuilder().noise(1000, -40.0).tone(600, -33.0).noise(800, -40.0).samples();
  const auto clear = SignalBuilder().noise(1000, -40.0).tone(600, -20.0).noise(800, -40.0).samples();
  EXPECT_TRUE(run(faint, EndpointerSettings{}).empty());
  // The default margin must lie between the two tones: more than the faint one's 7 dB or so, less
  // than the clear one's 20 dB.
  EXPECT_EQ(run(clear, EndpointerSettings{}).size(), 2u);
  EndpointerSettings sensitive;
  sensitive.sensitivity = 100;  // a 6 dB margin
  EXPECT_EQ(run(faint, sensitive).size(), 2u);
}

TEST(Endpointer, APauseShorterThanTheTrailingSilenceKeepsOneUtterance) {
  const auto signal =
      SignalBuilder().silence(300).tone(400, -20.0).silence(150).tone(400, -20.0).silence(800).samples();
  const auto events = run(signal, EndpointerSettings{});
  ASSERT_EQ(events.size(), 2u);
  // The pause of 15 frames is half of the 30 needed, and its count starts afresh after the second
  // tone. The end is at 154; had the pause been carried over, it would come at 139.
  EXPECT_EQ(events[1].frame, 30 + 40 + 15 + 40 + 30 - 1);
}

TEST(Endpointer, WithoutEndpointingTheRecognisersTimeoutEndsTheSpeech) {
  const auto signal = SignalBuilder().silence(300).tone(400, -20.0).silence(1500).samples();
  EndpointerSettings settings;
  settings.endpointing = false;
  settings.recognizerTimeoutMs = 1000;
  const auto events = run(signal, settings);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].event, FrameEvent::SpeechEndedByTimeout);
  // The 100 frames of the timeout run from the end of the tone at frame 70, which gives 169.
  // Counted from the start of speech they would end at 129, and the usual trailing silence would
  // have ended it at 99.
  EXPECT_EQ(events[1].frame, 30 + 40 + 100 - 1);
}

TEST(Endpointer, ADisabledFrontEndFindsNothingButStillMeasures) {
  const auto signal = SignalBuilder().tone(600, -20.0).samples();
  EndpointerSettings settings;
  settings.enabled = false;
  Endpointer ep(settings);
  for (std::size_t at = 0; at + 160 <= signal.size(); at += 160) {
    EXPECT_EQ(ep.processFrame(signal.data() + at, 160), FrameEvent::None);
  }
  // The energy is still computed for each frame although no event comes, so a level can be read
  // while the front end is off.
  EXPECT_NEAR(ep.lastEnergy(), -2000, 10);
}

}  // namespace
}  // namespace kiv::engine
