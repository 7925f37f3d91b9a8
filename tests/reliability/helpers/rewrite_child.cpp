// Rewrites the learner's statistics and profile files through the library, over and over,
// until it is killed: the subject of the killed-mid-write test.
//
//   kiv_rewrite_child DIR [ROUNDS]
//
// DIR is the working directory (it holds the profile "anna"); ROUNDS 0 or missing: forever.
// One byte on standard output says the first round is about to start.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "helpers/learner_world.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"

int main(int argc, char** argv) {
  using namespace kiv::reliability;
  if (argc < 2 || ::chdir(argv[1]) != 0) return 2;
  const long rounds = argc > 2 ? std::atol(argv[2]) : 0;
  KivLoadProfiles();
  KivSetCurrentProfile(kProfile);
  KivSetCurrentMission(kMission);
  if (KivGetCurrentProfile() == nullptr) return 3;

  LearnerWorld world;
  world.installWordList();
  std::string directory;
  if (!kiv::learner::buildStatisticsPath(&directory, kiv::learner::kStatisticsSubdirectory)) return 4;
  world.maria().setStatFile((directory + "maria.stat").c_str());
  kiv::state().currentCharacter = &world.maria();

  auto seed = static_cast<unsigned>(::getpid());
  if (::write(STDOUT_FILENO, "R", 1) != 1) return 5;
  for (long round = 0; rounds == 0 || round < rounds; ++round) {
    const int version = rand_r(&seed) % kVersions;
    world.setVersion(version);
    KivSavePhraseStatistics();
    KivSaveWordStatistics();
    // A profile file is never rewritten in place: the profile is deleted and saved anew.
    const std::string& name = kRewrittenProfiles[static_cast<std::size_t>(round) % kRewrittenProfiles.size()];
    KivDeleteProfile(name.c_str());
    const std::string game = gameNameOf(version);
    if (!KivSaveProfiles(name.c_str(), version % 2 == 0 ? "male" : "female", game.c_str(), "Johnny",
                         "juanito"))
      return 6;
  }
  kiv::state().currentCharacter = nullptr;
  world.uninstallWordList();
  for (KivProfilePItem* item = kiv::state().profileTable.First(); item != nullptr;
       item = kiv::state().profileTable.Next(item))
    delete item->record;
  kiv::state().profileTable.Reset();
  return 0;
}
