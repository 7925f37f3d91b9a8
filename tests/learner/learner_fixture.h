#ifndef KIV_TESTS_LEARNER_FIXTURE_H
#define KIV_TESTS_LEARNER_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "kivApi/learner.h"
#include "platform/fault_injection.h"
#include "support/test_support.h"

namespace kiv::test {

inline const std::string kProfiles = "Vorlant/data/profiles/";

// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Profiles loaded by a test belong to the test: the library never frees them.
class LearnerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::faults::reset();
    KivProfileTable& table = state().profileTable;
    for (KivProfilePItem* item = table.First(); item != nullptr; item = table.Next(item)) delete item->record;
    table.Reset();
    copyText(state().currentProfileName, "default");
    copyText(state().currentMission, "");
  }

  // A loaded, current profile named name, for the statistics files.
  static void useProfile(const std::string& name, const std::string& mission) {
    writeFile(kProfiles + name + "/profile.dat", "Name: " + name + "\n");
    KivLoadProfiles();
    KivSetCurrentProfile(name.c_str());
    copyText(state().currentMission, mission.c_str());
  }

  // Names in the directory, temporary files of an interrupted rewrite included.
  static std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace kiv::test

#endif
