#ifndef KIV_AUDIOIN_SOURCE_CONFIG_H
#define KIV_AUDIOIN_SOURCE_CONFIG_H

#include <string>

#include "lhs/lhs_audioin.h"

namespace kiv::audioin {

// What KIV_AUDIO_IN and KIV_AUDIO_SPEED ask for.
struct SourceConfig {
  enum class Kind { Capture, File, Spool, Script };
  Kind kind = Kind::Capture;
  std::string path;    // the file, the spool directory, or the capture device's index or name
  double speed = 1.0;  // how many times faster than real time file sources play
};

// Reads the two settings (null or empty: the defaults). LHS_AUDIOIN_E_SOURCE, with the
// reason recorded, when either cannot be used.
LhsAudioInStatus parseSourceConfig(const char* audioIn, const char* audioSpeed, SourceConfig& config);

// The same, from the environment.
LhsAudioInStatus readSourceConfig(SourceConfig& config);

}  // namespace kiv::audioin

#endif
