// Whether a build's clip files open: the check answers as opening the file for reading does,
// whatever is at the path, once for each distinct path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "support/test_support.h"
#include "vocabulary/audio_files.h"

namespace {

using kiv::vocabulary::AudioFileCheck;

bool opensByOpening(const char* path) {
  std::FILE* file = std::fopen(kiv::platform::nativePath(path).c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

class AudioFiles : public testing::Test {
 protected:
  void SetUp() override {
    kiv::test::writeFile("sounds/w0.wav", "RIFF");
    kiv::test::writeFile(
        "sounds/Mar\xC3\xAD"
        "a.wav",
        "RIFF");  // UTF-8 on disk
    kiv::test::writeFile("sounds/folder.wav/inside", "");
    kiv::test::writeFile("sounds/locked.wav", "RIFF");
    ASSERT_EQ(::chmod("sounds/locked.wav", 0), 0);
    kiv::test::writeFile("closed/w0.wav", "RIFF");
    ASSERT_EQ(::chmod("closed", 0600), 0);  // listed, but its files cannot be reached
    ASSERT_EQ(::symlink("w0.wav", "sounds/link.wav"), 0);
    ASSERT_EQ(::symlink("gone.wav", "sounds/dangling.wav"), 0);
    ASSERT_EQ(::symlink("locked.wav", "sounds/locked-link.wav"), 0);
    kiv::test::writeFile("here.wav", "RIFF");
  }
  void TearDown() override { ::chmod("closed", 0700); }
};

struct PathCase {
  const char* path;
  const char* why;
};

// Directories change from one path to the next and come back, as clips of several
// characters do. Where the process is privileged, the locked files open.
const PathCase kCases[] = {
    {"sounds\\w0.wav", "a file"},
    {"sounds/w0.wav", "either separator"},
    {"sounds\\\\w0.wav", "a doubled separator"},
    {"sounds\\W0.wav", "letter case as the file system has it"},
    {"closed\\w0.wav", "a file in a directory that cannot be searched"},
    {"sounds\\missing.wav", "nothing there"},
    {"sounds\\Mar\xED"
     "a.wav",
     "an ISO 8859-1 name of a UTF-8 file"},
    {"here.wav", "a file in the working directory"},
    {"nothere.wav", "nothing there in the working directory"},
    {"sounds\\link.wav", "a link to a file"},
    {"sounds\\dangling.wav", "a link to nothing"},
    {"sounds\\folder.wav", "a directory"},
    {"sounds\\folder.wav\\", "a directory named with its separator"},
    {"sounds\\w0.wav\\x", "below a file"},
    {"sounds\\locked.wav", "a file without read permission"},
    {"sounds\\locked-link.wav", "a link to it"},
    {"absent\\w0.wav", "no such directory"},
    {"", "the empty path"},
};

TEST_F(AudioFiles, AnswerAsOpeningTheFileForReadingDoes) {
  AudioFileCheck check;
  std::vector<int> numbers;
  for (const PathCase& c : kCases) numbers.push_back(check.ask(c.path));
  EXPECT_FALSE(check.opens(numbers[0])) << "not checked yet";
  check.checkAll();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(check.opens(numbers[i]), opensByOpening(kCases[i].path)) << kCases[i].why;
  }
}

TEST_F(AudioFiles, AManyFileBuildGetsTheSameAnswersAsOneOfAFewFiles) {
  // Enough files that the checks are shared out; every seventh is missing, every eleventh
  // locked, and the cases above stand between them.
  AudioFileCheck check;
  std::vector<std::string> paths;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "many/w" + std::to_string(i) + ".wav";
    if (i % 7 != 0) kiv::test::writeFile(name, "RIFF");
    if (i % 11 == 0 && i % 7 != 0) {
      ASSERT_EQ(::chmod(name.c_str(), 0), 0);
    }
    paths.push_back(i % 100 < static_cast<int>(std::size(kCases)) ? kCases[i % 100].path : name);
  }
  std::vector<int> numbers;
  for (const std::string& path : paths) numbers.push_back(check.ask(path.c_str()));
  check.checkAll();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_EQ(check.opens(numbers[i]), opensByOpening(paths[i].c_str())) << paths[i];
  }
}

TEST_F(AudioFiles, EachDistinctPathIsCheckedOnceAndLaterPathsByTheNextCheck) {
  AudioFileCheck check;
  const int first = check.ask("sounds\\late.wav");
  EXPECT_EQ(check.ask("sounds\\late.wav"), first);
  const int other = check.ask("sounds\\w0.wav");
  EXPECT_NE(other, first);
  check.checkAll();
  EXPECT_FALSE(check.opens(first));
  EXPECT_TRUE(check.opens(other));

  kiv::test::writeFile("sounds/late.wav", "RIFF");
  EXPECT_EQ(check.ask("sounds\\late.wav"), first);
  const int later = check.ask("sounds/late.wav");
  check.checkAll();
  EXPECT_FALSE(check.opens(first)) << "a path keeps the answer of its check";
  EXPECT_TRUE(check.opens(later));
  EXPECT_FALSE(check.opens(-1));
  EXPECT_FALSE(check.opens(later + 1));
}

}  // namespace
