// A game whose speech model is damaged: the speech engine does not start, kivtalk says why and
// goes on with answers picked or typed, matched as text and not scored by voice.
#include <gtest/gtest.h>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

constexpr const char* kNotStarted = "kivtalk: the speech engine did not start: ";

TEST(KivtalkTextAnswers, WithoutTheSpeechEngineTypedAnswersMoveTheConversationOnUnscored) {
  const std::string game = copySampleGameWithDamagedModel();
  if (game.empty()) GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
  // Each command with the verdict it draws, in order: the conversation moves on a match only.
  struct Step {
    const char* command;
    const char* verdict;
  };
  const Step steps[] = {
      // pablo: ¡Buenos días! ¿Qué le pongo?
      {"type un kilo", "not one of the expected answers as written"},  // a beginning is not the answer
      {"type un kilo de tomates y mas", "not one of the expected answers as written"},
      {"type", "not one of the expected answers as written"},
      {"type \xc2\xa1UN kilo   de TOMATES!",
       "taken as text - answer 1 \"Un kilo de tomates\", not scored by voice"},
      // pablo: Aquí tiene. ¿Algo más?
      {"say 2", "taken as text - answer 2 \"No, eso es todo\", not scored by voice"},
      // pablo: Son cinco euros, por favor.
      {"type aqu\xc3\x8d tiene cinco euros.", "taken as text - answer 1 \"Aqu\xc3\xad tiene cinco euros\""},
  };
  std::string script;
  for (const Step& step : steps) script += std::string(step.command) + "\n";
  script += "wait 1\ngoals\nstats\ndrill\nsay\nquit\n";
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia", "--character", "pablo"},
      script);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  // Said once, with the library's reason, before the conversation.
  const std::vector<std::string> reason = linesWith(out, kNotStarted);
  ASSERT_EQ(reason.size(), 1U) << out;
  EXPECT_NE(reason[0].find("mdef"), std::string::npos) << reason[0];
  EXPECT_EQ(linesWith(out, "answers are not scored by voice").size(), 1U) << out;
  EXPECT_LT(out.find(kNotStarted), out.find("== talking to pablo ==")) << out;
  const std::vector<std::string> verdicts = linesWith(out, "  verdict: ");
  ASSERT_EQ(verdicts.size(), std::size(steps)) << out;
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_NE(verdicts[i].find(steps[i].verdict), std::string::npos)
        << steps[i].command << ": " << verdicts[i];
  // The reply of each answer taken, and the goals the conversation passed.
  EXPECT_FALSE(linesWith(out, "pablo: Son cinco euros, por favor.").empty()) << out;
  EXPECT_FALSE(linesWith(out,
                         "pablo: Gracias, Luc\xc3\xad"
                         "a. \xc2\xa1Hasta luego!")
                   .empty())
      << out;
  EXPECT_NE(out.find("goal [x] pablo: Buy tomatoes"), std::string::npos) << out;
  EXPECT_NE(out.find("goal [x] pablo: Pay for your shopping"), std::string::npos) << out;
  // Nothing was scored: every answer in the statistics is still untried.
  const std::size_t table = out.find("     low  high  average  tries  answer");
  ASSERT_NE(table, std::string::npos) << out;
  EXPECT_EQ(out.find("      1  ", table), std::string::npos) << out.substr(table);
  EXPECT_NE(out.find("kivtalk: nothing is heard without the speech engine"), std::string::npos) << out;
  EXPECT_NE(out.find("kivtalk: the drill needs the speech engine, which did not start"), std::string::npos)
      << out;
}

TEST(KivtalkTextAnswers, TheDemoHoldsItsConversationAsTextAndEndsWithANote) {
  const std::string game = copySampleGameWithDamagedModel();
  if (game.empty()) GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
  const ProgramRun run = runKivtalk({"--demo", "--game", game, "--no-sound", "--character", "pablo"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  EXPECT_EQ(linesWith(out, kNotStarted).size(), 1U) << out;
  EXPECT_GE(linesWith(out, "  verdict: taken as text - answer ").size(), 3U) << out;
  EXPECT_NE(out.find("(conversation complete)"), std::string::npos) << out;
  EXPECT_NE(out.find("goal [x] pablo: Pay for your shopping"), std::string::npos) << out;
  EXPECT_EQ(out.find("  heard: "), std::string::npos) << out;
  EXPECT_EQ(out.find("== Drill: "), std::string::npos) << out;
  const std::size_t note = out.find("Note: the speech engine did not start: ");
  ASSERT_NE(note, std::string::npos) << out;
  EXPECT_NE(out.find("nothing was heard or scored by voice, and the drill was left out.", note),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace kiv::test
