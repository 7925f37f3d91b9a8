// The README's main command: the demo plays a conversation and a drill by itself, with no
// microphone, no sound device and no terminal.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

TEST(KivtalkDemo, PlaysAWholeConversationByVoiceAndEndsWithTheStatistics) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk({"--demo", "--game", game, "--no-sound", "--character", "pablo"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  EXPECT_NE(out.find("dialogs loaded [####################] 3/3"), std::string::npos) << out;
  EXPECT_NE(out.find("== Conversation with pablo =="), std::string::npos) << out;
  // The character's first phrase with its translation, phonetic spelling, answers and help.
  EXPECT_NE(out.find("pablo: \xc2\xa1"
                     "Buenos d\xc3\xad"
                     "as!"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Good morning!"), std::string::npos);
  EXPECT_NE(out.find("[BWEH-nohs-DEEAHS]"), std::string::npos);
  EXPECT_NE(out.find("help: kilo (noun) = kilo: Mil gramos."), std::string::npos);
  // Every answer the learner gave was recognised, with its confidence, and scored.
  const std::vector<std::string> said = linesWith(out, "learner (typed, spoken by espeak-ng): ");
  const std::vector<std::string> heard = linesWith(out, "  heard: \"");
  const std::vector<std::string> understood = linesWith(out, "  verdict: understood - answer ");
  EXPECT_GE(understood.size(), 3U) << out;
  for (const std::string& line : heard) EXPECT_NE(line.find("confidence "), std::string::npos) << line;
  for (const std::string& line : understood) EXPECT_NE(line.find(", score "), std::string::npos) << line;
  EXPECT_NE(out.find("(conversation complete)"), std::string::npos) << out;
  // The conversation reached the goals on its way.
  EXPECT_NE(out.find("goal [x] pablo: Buy tomatoes"), std::string::npos) << out;
  EXPECT_NE(out.find("goal [x] pablo: Pay for your shopping"), std::string::npos) << out;
  EXPECT_NE(out.find("goal [ ] pablo: Buy strawberries"), std::string::npos) << out;
  // The drill shows its words with their translations, phonetic spellings and scores.
  EXPECT_NE(out.find("== Drill: "), std::string::npos) << out;
  EXPECT_EQ(linesWith(out, "  last five scores:").size(), 5U) << out;
  // The final statistics: the summary line of the character talked to, and its file.
  const std::vector<std::string> summary = linesWith(out, "  pablo   ");
  ASSERT_EQ(summary.size(), 1U) << out;
  EXPECT_EQ(summary[0].find("   0%"), std::string::npos) << summary[0];
  EXPECT_TRUE(exists("game/Vorlant/data/profiles/javier/statistics/demo/pablo.stat"));
}

// The demo's own game, as the README runs it: espeak-ng's default voice holds the first
// conversation without the character asking again, and the words said in the drill, the
// short "sí" among them, are taken and scored.
TEST(KivtalkDemo, TheFirstConversationNeedsNoRepeatAndTheDrillScoresTheWordsSaid) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk({"--demo", "--game", game, "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  EXPECT_NE(out.find("(conversation complete)"), std::string::npos) << out;
  EXPECT_TRUE(linesWith(out, "the character asks again").empty()) << out;
  const std::vector<std::string> said = linesWith(out, "\" said, score ");
  EXPECT_FALSE(said.empty()) << out;
  // Each word is taken as itself. A short word's score depends on which of the recogniser's
  // two decoders ended its utterance, and so on how busy the machine is (under the sanitizers
  // "si" has scored 0 at times): most words, not every one, must score above 0.
  std::size_t scored = 0;
  for (const std::string& line : said) scored += line.find(", score 0") == std::string::npos ? 1 : 0;
  EXPECT_GE(2 * scored, said.size()) << out;
  EXPECT_NE(out.find("verdict: \"s\xc3\xad\" said, score "), std::string::npos) << out;
}

}  // namespace
}  // namespace kiv::test
