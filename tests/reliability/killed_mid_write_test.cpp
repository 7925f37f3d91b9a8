// A game can be killed at any moment, also while it rewrites a learner's files. Whatever the
// moment, each file must afterwards be one complete version that the library wrote.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "helpers/learner_world.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

using namespace kiv::reliability;

constexpr int kKills = 250;

std::string fileText(const std::string& path, bool* present) {
  std::vector<unsigned char> bytes;
  *present = platform::readWholeFile(path.c_str(), &bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Starts the child on the working directory; returns its pid once it is about to write.
pid_t startChild(long rounds) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const std::string roundsText = std::to_string(rounds);
    ::execl(KIV_REWRITE_CHILD, KIV_REWRITE_CHILD, workDirectory().c_str(), roundsText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  char ready = 0;
  const bool started = pid > 0 && ::read(pipeEnds[0], &ready, 1) == 1 && ready == 'R';
  ::close(pipeEnds[0]);
  if (!started && pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

class KilledMidWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(std::string("Vorlant/data/profiles/") + kProfile + "/profile.dat",
              std::string("Name: ") + kProfile + "\n");
    for (int v = 0; v < kVersions; ++v) {
      phraseVersions_.push_back(expected_.phraseStatisticsVersion(v));
      wordVersions_.push_back(expected_.wordStatisticsVersion(v));
    }
  }

  static bool isOneOf(const std::string& text, const std::vector<std::string>& versions) {
    for (const std::string& version : versions)
      if (text == version) return true;
    return false;
  }

  // Each file is absent (never written yet) or one whole version, and the library's reader
  // takes in exactly what it holds: written out again, the scores give the same bytes.
  void expectCompleteFiles(int kill) {
    const std::string directory = statisticsDirectory();
    bool present = false;
    const std::string phrases = fileText(directory + "maria.stat", &present);
    if (present) {
      ASSERT_TRUE(isOneOf(phrases, phraseVersions_)) << "maria.stat after kill " << kill << ":\n" << phrases;
      reader_.setVersion((kill + 1) % kVersions);
      const std::string path = directory + "maria.stat";
      ASSERT_NE(KivProcessCharacterStatsFile(path.c_str(), &reader_.maria(), nullptr, 0), nullptr);
      EXPECT_EQ(learner::formatPhraseStatistics(reader_.maria()), phrases);
    }
    const std::string words = fileText(directory + "word.stat", &present);
    if (present) {
      ASSERT_TRUE(isOneOf(words, wordVersions_)) << "word.stat after kill " << kill << ":\n" << words;
      reader_.setVersion((kill + 1) % kVersions);
      learner::readWordStatistics(reinterpret_cast<const unsigned char*>(words.data()), words.size(),
                                  reader_.wordTable());
      EXPECT_EQ(
          learner::formatWordStatistics(reader_.wordTable(), reader_.keys(), reader_.wordTable().Count()),
          words);
    }
    for (const std::string& name : kRewrittenProfiles) {
      const std::string profile = fileText(profileFile(name), &present);
      if (!present) continue;  // between the deletion and the new save
      std::vector<std::string> versions;
      for (int v = 0; v < kVersions; ++v) versions.push_back(profileVersion(name, v));
      ASSERT_TRUE(isOneOf(profile, versions)) << profileFile(name) << " after kill " << kill << ":\n"
                                              << profile;
      KivProfile read;
      ASSERT_TRUE(learner::readProfileFile(reinterpret_cast<const unsigned char*>(profile.data()),
                                           profile.size(), &read));
      EXPECT_EQ(
          learner::formatProfileFile(read.getName(), read.getSex() == KivProfile::Male ? "male" : "female",
                                     read.getGameName(), read.getTranslatedName(), read.getPhoneticName()),
          profile);
    }
  }

  // Files a killed rewrite left behind under a temporary name.
  static int leftoverTemporaries() {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Vorlant", ignored))
      if (entry.path().filename().string().rfind(".kiv-", 0) == 0) ++count;
    return count;
  }

  LearnerWorld expected_;
  LearnerWorld reader_;
  std::vector<std::string> phraseVersions_;
  std::vector<std::string> wordVersions_;
};

TEST_F(KilledMidWriteTest, EveryFileIsAWholeVersionWhereverTheWriterIsKilled) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = startChild(0);
    ASSERT_GT(child, 0) << "kill " << kill;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended on its own failed a write it should have made.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    expectCompleteFiles(kill);
    if (HasFatalFailure()) return;
  }
  // Each kill can leave at most the one temporary file it interrupted.
  const int leftovers = leftoverTemporaries();
  EXPECT_LE(leftovers, kKills);
  RecordProperty("leftover_temporaries", leftovers);
  std::printf("kills: %d, temporary files left by interrupted rewrites: %d\n", kKills, leftovers);

  // The next game writes on as usual.
  const pid_t child = startChild(20);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  expectCompleteFiles(kKills);
  bool present = false;
  fileText(statisticsDirectory() + "maria.stat", &present);
  EXPECT_TRUE(present);
  fileText(statisticsDirectory() + "word.stat", &present);
  EXPECT_TRUE(present);
}

}  // namespace
}  // namespace kiv::test
