#ifndef KIV_TESTS_RELIABILITY_SAMPLE_GAME_H
#define KIV_TESTS_RELIABILITY_SAMPLE_GAME_H

#include <filesystem>
#include <string>

#include "asr/scripted_session.h"
#include "support/test_support.h"

// The sample game's dialogs and profiles in the working directory, with the engine's
// acoustic data file naming the scripted backend and the scripted audio source selected.
namespace kiv::reliability {

inline constexpr const char* kAcousticDataFile = "data/vocon3200lngspe_compact.dat";

inline void installSampleGame() {
  namespace fs = std::filesystem;
  test::useScriptedBackends();
  fs::copy(test::sourcePath("examples/game/Vorlant"), "Vorlant",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  test::writeScriptedAcousticData(kAcousticDataFile);
}

}  // namespace kiv::reliability

#endif
