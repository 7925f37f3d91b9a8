/*
 * Turns two text settings into a SourceConfig: the prefix of the first picks the kind and the rest
 * becomes the path, while the second is parsed as a speed. Whether the path or device exists is
 * not checked here.
 */
#include "source_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "error_text.h"

namespace kiv::audioin {
namespace {

// Faster than this would make a file source deliver seconds of audio per call.
constexpr double kMaxSpeed = 1000.0;

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

LhsAudioInStatus parseSourceConfig(const char* audioIn, const char* audioSpeed, SourceConfig& config) {
  // Nothing of an earlier call survives, but after a failure config may hold the kind and path
  // parsed so far.
  config = SourceConfig{};
  const std::string_view in = audioIn != nullptr ? audioIn : "";
  if (in.empty()) {
    config.kind = SourceConfig::Kind::Capture;
  } else if (startsWith(in, "file:")) {
    config.kind = SourceConfig::Kind::File;
    config.path = in.substr(5);
  } else if (startsWith(in, "spool:")) {
    config.kind = SourceConfig::Kind::Spool;
    config.path = in.substr(6);
  } else if (startsWith(in, "device:")) {
    config.kind = SourceConfig::Kind::Capture;
    config.path = in.substr(7);
  } else if (in == "script:") {
    config.kind = SourceConfig::Kind::Script;
  } else {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "KIV_AUDIO_IN is '" + std::string(in) +
                    "'; expected nothing (the capture device), device:NAME, file:PATH, spool:DIR or script:");
  }
  // An unset source may leave the path empty; a bare "file:" or "device:" may not.
  if (config.kind != SourceConfig::Kind::Script && !in.empty() && config.path.empty()) {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "KIV_AUDIO_IN is '" + std::string(in) + "' and names no path or device");
  }

  const std::string_view speed = audioSpeed != nullptr ? audioSpeed : "";
  if (!speed.empty()) {
    const std::string text(speed);
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // "fast" leaves end at the start, "2x" leaves a tail and "1e999" sets errno. "nan" would slip
    // through both range comparisons, hence isfinite.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0.0 ||
        value > kMaxSpeed) {
      return fail(LHS_AUDIOIN_E_SOURCE,
                  "KIV_AUDIO_SPEED is '" + text + "'; expected a number above 0 and at most 1000");
    }
    config.speed = value;
  }
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus readSourceConfig(SourceConfig& config) {
  return parseSourceConfig(std::getenv("KIV_AUDIO_IN"), std::getenv("KIV_AUDIO_SPEED"), config);
}

}  // namespace kiv::audioin
