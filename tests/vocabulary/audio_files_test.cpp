// Whether a build's clip files open: opened one by one at first, then found in the listing
// of their directory, with the same answers either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/test_support.h"
#include "vocabulary/audio_files.h"

namespace {

using kiv::vocabulary::AudioFileCheck;

// More files than are opened before a directory is listed, so that both ways are taken.
class AudioFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2 * AudioFileCheck::kOpensBeforeListing; ++i) {
      kiv::test::writeFile("sounds/w" + std::to_string(i) + ".wav", "RIFF");
    }
    kiv::test::writeFile(
        "sounds/Mar\xC3\xAD"
        "a.wav",
        "RIFF");  // UTF-8 on disk
    kiv::test::writeFile("sounds/folder.wav/inside", "");
    ASSERT_EQ(::symlink("w0.wav", "sounds/link.wav"), 0);
    ASSERT_EQ(::symlink("gone.wav", "sounds/dangling.wav"), 0);
  }

  // Checks every case once with the files opened, once from the listing.
  static void expectAnswers(AudioFileCheck& check) {
    EXPECT_TRUE(check.opens("sounds\\w3.wav"));
    EXPECT_TRUE(check.opens("sounds/w3.wav"));
    EXPECT_FALSE(check.opens("sounds\\missing.wav"));
    EXPECT_TRUE(
        check.opens("sounds\\Mar\xED"
                    "a.wav"));  // ISO 8859-1 in the library
    EXPECT_TRUE(check.opens("sounds\\link.wav"));
    EXPECT_FALSE(check.opens("sounds\\dangling.wav"));
    EXPECT_TRUE(check.opens("sounds\\folder.wav")) << "a directory opens for reading here";
    EXPECT_FALSE(check.opens("absent\\w1.wav"));
    EXPECT_FALSE(check.opens(""));
  }
};

TEST_F(AudioFiles, OpenedOneByOneAndFromTheListingTheAnswersAgree) {
  AudioFileCheck check;
  expectAnswers(check);  // the first files of each directory are opened
  for (int i = 0; i < 2 * AudioFileCheck::kOpensBeforeListing; ++i) {
    EXPECT_TRUE(check.opens(("sounds\\w" + std::to_string(i) + ".wav").c_str())) << i;
  }
  // The directory is listed by now; a file that appears after the listing is still found.
  kiv::test::writeFile("sounds/late.wav", "RIFF");
  EXPECT_TRUE(check.opens("sounds\\late.wav"));
  expectAnswers(check);
}

TEST_F(AudioFiles, AFileWithoutDirectoryIsLookedForInTheWorkingDirectory) {
  kiv::test::writeFile("here.wav", "RIFF");
  AudioFileCheck check;
  for (int i = 0; i <= AudioFileCheck::kOpensBeforeListing; ++i) {
    EXPECT_TRUE(check.opens("here.wav"));
    EXPECT_FALSE(check.opens("nothere.wav"));
  }
}

}  // namespace
