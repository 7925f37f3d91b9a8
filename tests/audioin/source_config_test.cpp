/*
 * Feeds the two settings to parseSourceConfig() as plain strings, without setting environment
 * variables, and checks both outcomes. An accepted pair fills in a kind, a path and a speed; a
 * refused one returns a status and leaves behind a text that must name what was wrong. Both tests
 * are tables, so a new form of a setting needs only a row.
 */
#include "source_config.h"

#include <gtest/gtest.h>

#include <string>

#include "audio_test_support.h"

namespace kiv::audioin {
namespace {

using Kind = SourceConfig::Kind;

struct ConfigCase {
  const char* audioIn;
  const char* speed;
  LhsAudioInStatus status;
  Kind kind;
  const char* path;
  double factor;
};

// A null pointer, for an unset variable, and an empty string both give capture with an empty path
// at speed 1. Only the first colon separates the kind from the path, so 'relative/a:b.flac' keeps
// its own.
TEST(SourceConfig, ReadsEachFormOfTheSettings) {
  const ConfigCase cases[] = {
      {nullptr, nullptr, LHS_AUDIOIN_OK, Kind::Capture, "", 1.0},
      {"", "", LHS_AUDIOIN_OK, Kind::Capture, "", 1.0},
      {"file:/data/hola que tal.wav", nullptr, LHS_AUDIOIN_OK, Kind::File, "/data/hola que tal.wav", 1.0},
      {"file:relative/a:b.flac", "4", LHS_AUDIOIN_OK, Kind::File, "relative/a:b.flac", 4.0},
      {"spool:spool", "0.5", LHS_AUDIOIN_OK, Kind::Spool, "spool", 0.5},
      {"script:", "1000", LHS_AUDIOIN_OK, Kind::Script, "", 1000.0},
      {"device:USB Headset", nullptr, LHS_AUDIOIN_OK, Kind::Capture, "USB Headset", 1.0},
      {"device:2", nullptr, LHS_AUDIOIN_OK, Kind::Capture, "2", 1.0},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.audioIn != nullptr ? c.audioIn : "(unset)");
    SourceConfig config;
    ASSERT_EQ(parseSourceConfig(c.audioIn, c.speed, config), c.status);
    EXPECT_EQ(config.kind, c.kind);
    EXPECT_EQ(config.path, c.path);
    EXPECT_DOUBLE_EQ(config.speed, c.factor);
  }
}

struct RejectedCase {
  const char* audioIn;
  const char* speed;
  const char* named;  // the text names the bad value
};

// Upper and lower case differ in the kind, so 'FILE:' is refused. A number with anything after it,
// as in '3x', is no speed, and 1e9 lies above the upper bound while 1000 is still accepted.
TEST(SourceConfig, RejectsWhatCannotBeUsedAndSaysWhy) {
  const RejectedCase cases[] = {
      {"microphone", nullptr, "'microphone'"},
      {"file:", nullptr, "names no path"},
      {"spool:", nullptr, "names no path"},
      {"device:", nullptr, "names no path or device"},
      {"script:now", nullptr, "'script:now'"},
      {"FILE:a.wav", nullptr, "'FILE:a.wav'"},
      {"file:a.wav", "0", "KIV_AUDIO_SPEED is '0'"},
      {"file:a.wav", "-2", "'-2'"},
      {"file:a.wav", "fast", "'fast'"},
      {"file:a.wav", "3x", "'3x'"},
      {"file:a.wav", "nan", "'nan'"},
      {"file:a.wav", "1e9", "'1e9'"},
  };
  for (const RejectedCase& c : cases) {
    SCOPED_TRACE(std::string(c.audioIn) + " / " + (c.speed != nullptr ? c.speed : "(unset)"));
    SourceConfig config;
    ASSERT_EQ(parseSourceConfig(c.audioIn, c.speed, config), LHS_AUDIOIN_E_SOURCE);
    EXPECT_NE(test::statusText(LHS_AUDIOIN_E_SOURCE).find(c.named), std::string::npos)
        << test::statusText(LHS_AUDIOIN_E_SOURCE);
  }
}

}  // namespace
}  // namespace kiv::audioin
