#include "confidence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kiv::engine {
namespace {

// What a well-spoken answer of twelve phones leaves behind.
ConfidenceEvidence clearAnswer() {
  ConfidenceEvidence e;
  e.speechFrames = 96;
  e.speechUnderFiller = 0;
  e.pathPhones = 12;
  e.haveLoopMargin = true;
  e.loopMarginPerFrame = -20.0;
  return e;
}

TEST(Confidence, AClearAnswerIsTrusted) {
  EXPECT_GE(confidenceFromEvidence(clearAnswer()), kTrustedConfidence);
  ConfidenceEvidence noLoop = clearAnswer();
  noLoop.haveLoopMargin = false;
  EXPECT_GE(confidenceFromEvidence(noLoop), kTrustedConfidence);
}

TEST(Confidence, EachSignOfSpeechOutsideTheGrammarLowersIt) {
  const std::uint32_t clear = confidenceFromEvidence(clearAnswer());

  ConfidenceEvidence hidden = clearAnswer();  // a third of the speech hidden under silence
  hidden.speechUnderFiller = 32;
  EXPECT_LT(confidenceFromEvidence(hidden), clear);

  ConfidenceEvidence stretched = clearAnswer();  // twice as much speech as the answer has phones for
  stretched.speechFrames = 240;
  EXPECT_LT(confidenceFromEvidence(stretched), clear);

  ConfidenceEvidence poorFit = clearAnswer();  // the phone loop explains the audio far better
  poorFit.loopMarginPerFrame = -60.0;
  EXPECT_LT(confidenceFromEvidence(poorFit), clear);

  ConfidenceEvidence all = hidden;
  all.speechFrames = 240;
  all.speechUnderFiller = 80;
  all.loopMarginPerFrame = -60.0;
  EXPECT_LT(confidenceFromEvidence(all), kTrustedConfidence);
}

TEST(Confidence, AnUnhurriedPaceCostsNothing) {
  ConfidenceEvidence quick = clearAnswer();
  quick.speechFrames = 72;  // 6 frames a phone
  ConfidenceEvidence slower = clearAnswer();
  slower.speechFrames = 108;  // 9 frames a phone
  EXPECT_EQ(confidenceFromEvidence(quick), confidenceFromEvidence(slower));
}

TEST(Confidence, NoSpeechOrNoPhonesGiveNothing) {
  ConfidenceEvidence silent = clearAnswer();
  silent.speechFrames = 0;
  EXPECT_EQ(confidenceFromEvidence(silent), 0U);
  ConfidenceEvidence empty = clearAnswer();
  empty.pathPhones = 0;
  EXPECT_EQ(confidenceFromEvidence(empty), 0U);
  EXPECT_LE(confidenceFromEvidence(clearAnswer()), 10000U);
}

TEST(SpeechFrames, OnlyFramesNearTheLoudestAboveTheFloorAreSpeech) {
  // 0.2 s of silence, 0.3 s of a loud tone, 0.2 s of a tone 40 dB softer, at 16 kHz.
  std::vector<std::int16_t> samples(3200, 0);
  for (int i = 0; i < 4800; ++i) samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.2)));
  for (int i = 0; i < 3200; ++i) samples.push_back(static_cast<std::int16_t>(80 * std::sin(i * 0.2)));
  const std::vector<bool> mask = speechFrameMask(samples.data(), samples.size(), 160, 400);
  ASSERT_EQ(mask.size(), 70U);
  for (std::size_t f = 0; f < mask.size(); ++f) {
    const bool inTone = f >= 20 && f < 50;
    if (f == 18 || f == 19 || f == 48 || f == 49) continue;  // windows that straddle an edge
    EXPECT_EQ(mask[f], inTone) << "frame " << f;
  }

  const std::vector<std::int16_t> quiet(8000, 3);  // nothing above the floor
  const std::vector<bool> none = speechFrameMask(quiet.data(), quiet.size(), 160, 400);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  EXPECT_TRUE(speechFrameMask(quiet.data(), 0, 160, 400).empty());
}

}  // namespace
}  // namespace kiv::engine
