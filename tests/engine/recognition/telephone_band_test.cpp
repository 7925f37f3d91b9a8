// Telephone-band speech (8 kHz brought up to 16 kHz) is told from wideband speech, and the gap
// above 4 kHz is filled with noise at a level tied to the speech, leaving the band below alone.
#include "telephone_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

#include "support/dev_set.h"

namespace kiv::engine {
namespace {

constexpr int kRate = 16000;

// Tones that fade in and out over 50 ms, as speech does: an abrupt start would splash energy
// over the whole band.
std::vector<std::int16_t> tones(const std::vector<double>& hertz, double seconds = 0.5,
                                double amplitude = 3000) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
  const double fade = 0.05 * kRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double edge = std::min(static_cast<double>(i), static_cast<double>(out.size() - 1 - i));
    const double envelope = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
    double v = 0;
    for (const double hz : hertz)
      v += amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
    out[i] = static_cast<std::int16_t>(std::lround(v * envelope));
  }
  return out;
}

// The power of a signal at one frequency (Goertzel), relative to nothing in particular: only
// ratios between two measures are used.
double powerAt(const std::vector<double>& x, double hz) {
  const double w = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
  double s1 = 0;
  double s2 = 0;
  for (const double v : x) {
    const double s = v + w * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - w * s1 * s2;
}

TEST(TelephoneBand, OnlySpeechWithNothingAbove4kHzIsTelephoneBand) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> samples;
    int rate;
    bool telephone;
  };
  const Case cases[] = {
      {"tones under 4 kHz", tones({300, 1200, 3300}), kRate, true},
      {"a tone at 5 kHz beside them", tones({300, 1200, 5000}), kRate, false},
      {"a faint tone at 6 kHz (-55 dB), as a voiced wideband word has",
       [] {
         std::vector<std::int16_t> s = tones({300, 1200});
         const std::vector<std::int16_t> high = tones({6000}, 0.5, 3000 * std::pow(10.0, -55.0 / 20));
         for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(s[i] + high[i]);
         return s;
       }(),
       kRate, false},
      {"8 kHz audio, which has no band above", tones({300, 1200}), 8000, false},
      {"digital silence", std::vector<std::int16_t>(8000, 0), kRate, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isTelephoneBand(c.samples.data(), c.samples.size(), c.rate), c.telephone) << c.what;
  }
  EXPECT_FALSE(isTelephoneBand(nullptr, 0, kRate));
}

TEST(TelephoneBand, RecordedSpeechIsToldApartByItsBand) {
  for (const char* key : {"digits/14", "vm-and", "conf-userswilljoin"}) {
    test::DevRecording r;
    r.key = key;
    const std::vector<std::int16_t> narrow = test::readDevRecording(test::devSetDirectory(), r, true);
    const std::vector<std::int16_t> wide = test::readDevRecording(test::devSetDirectory(), r, false);
    ASSERT_FALSE(narrow.empty() || wide.empty()) << key << ": the build writes the development set";
    EXPECT_TRUE(isTelephoneBand(narrow.data(), narrow.size(), kRate)) << key;
    EXPECT_FALSE(isTelephoneBand(wide.data(), wide.size(), kRate)) << key;
  }
}

TEST(TelephoneBand, TheGapIsFilledUnderTheSpeechAndTheBandBelowKept) {
  const std::vector<std::int16_t> speech = tones({500, 1500, 3000});
  std::vector<std::int16_t> filled = speech;
  fillTelephoneGap(&filled, kRate);
  EXPECT_FALSE(isTelephoneBand(filled.data(), filled.size(), kRate)) << "the gap holds something now";

  std::vector<double> added(speech.size());
  double addedPower = 0;
  double speechPower = 0;
  for (std::size_t i = 0; i < speech.size(); ++i) {
    added[i] = static_cast<double>(filled[i]) - speech[i];
    addedPower += added[i] * added[i];
    speechPower += static_cast<double>(speech[i]) * speech[i];
  }
  // About 40 dB under the speech (a steady signal: its loudest frame is its mean)...
  EXPECT_NEAR(10 * std::log10(addedPower / speechPower), kGapFloorDb, 3.0);
  // ... and above the telephone band: far more of it over 4.5-7.5 kHz than over 0.2-3.5 kHz.
  auto bandPower = [&added](double from, double to) {
    double sum = 0;
    for (double hz = from; hz <= to; hz += 50) sum += powerAt(added, hz);
    return sum;
  };
  EXPECT_GT(10 * std::log10(bandPower(4500, 7500) / bandPower(200, 3500)), 30.0);

  std::vector<std::int16_t> again = speech;
  fillTelephoneGap(&again, kRate);
  EXPECT_EQ(again, filled) << "the same samples get the same noise";
}

TEST(TelephoneBand, NothingToFillLeavesTheSamplesAlone) {
  std::vector<std::int16_t> silence(4000, 0);
  fillTelephoneGap(&silence, kRate);
  EXPECT_EQ(silence, std::vector<std::int16_t>(4000, 0));
  std::vector<std::int16_t> empty;
  fillTelephoneGap(&empty, kRate);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace kiv::engine
