// The classroom drill in the line mode: the words of the dialogs in their orders, said by
// the scripted learner, and the filters by character and part of speech.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

TEST(KivtalkDrill, AWordSaidIsScoredAndTheFiltersHideWordsByCharacterAndPartOfSpeech) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia", "--character", "pablo"},
      "drill\n"
      "order dialog\n"
      "say\n"
      "filter character carmen\n"
      "filter pos noun\n"
      "next\n"
      "next\n"
      "leave\n"
      "quit\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  EXPECT_NE(out.find("building the word list [####################] 2/2"), std::string::npos) << out;
  // In dialog order the drill starts with the first words Carmen says, the learner's name in
  // them; said aloud, the word is scored and the drill moves on.
  const std::size_t first = out.find(
      "word: buenas tardes luc\xc3\xad"
      "a");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("said, score ", first), std::string::npos) << out;
  // Hidden: Carmen's own words, then the nouns.
  const std::size_t hidden = out.find("noun: hidden");
  ASSERT_NE(out.find("words of carmen: hidden"), std::string::npos) << out;
  ASSERT_NE(hidden, std::string::npos) << out;
  const std::string after = out.substr(hidden, out.find("== talking to pablo ==", hidden) - hidden);
  const std::vector<std::string> words = linesWith(after, "word: ");
  ASSERT_EQ(words.size(), 3U) << after;
  for (const std::string& word : words) EXPECT_EQ(word.find("(noun)"), std::string::npos) << word;
  for (const std::string& from : linesWith(after, "  last five scores:")) {
    EXPECT_TRUE(from.find("pablo") != std::string::npos || from.find("luis") != std::string::npos) << from;
  }
  // The count the drill gives is that of the words the filters let through.
  const std::vector<std::string> counts = linesWith(out, " words shown");
  ASSERT_EQ(counts.size(), 2U) << out;
  int shown[2] = {};
  int all[2] = {};
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(std::sscanf(counts[static_cast<std::size_t>(i)].c_str(), "drill: %d of %d", &shown[i], &all[i]),
              2)
        << counts[static_cast<std::size_t>(i)];
  EXPECT_LT(shown[0], all[0]);
  EXPECT_LT(shown[1], shown[0]);
  EXPECT_EQ(all[1], all[0]);
  // Leaving the drill goes back to the conversation.
  EXPECT_NE(out.find("== talking to pablo ==", hidden), std::string::npos) << out;
}

TEST(KivtalkDrill, InDueOrderAWordSaidIsScheduledInTheLearnersReviewFile) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia", "--character", "pablo"},
      "drill\n"
      "order due\n"
      "say\n"
      "quit\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  // Nothing is due for a learner who never drilled: the words never tried come first, in the
  // order they are met.
  const std::size_t order = out.find(
      "order: due\ndue now: 0 words\nword: buenas tardes luc\xc3\xad"
      "a");
  ASSERT_NE(order, std::string::npos) << out;
  ASSERT_NE(out.find("said, score ", order), std::string::npos) << out;
  EXPECT_NE(out.find("due now: ", out.find("said, score ", order)), std::string::npos) << out;

  std::string reviews;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(game + "/Vorlant/data/profiles/lucia")) {
    if (entry.path().filename() == "word.review") reviews = readFile(entry.path().string());
  }
  EXPECT_EQ(reviews.rfind("kivApi word review 1\n", 0), 0U) << reviews;
  EXPECT_NE(reviews.find(" buenas tardes luc\xed"
                         "a\n"),
            std::string::npos)
      << reviews;
}

}  // namespace
}  // namespace kiv::test
