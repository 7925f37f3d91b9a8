// The line mode driven by a scripted learner: commands on standard input, the answers typed
// and spoken by espeak-ng into the spool source, judged like speech from a microphone.
#include <gtest/gtest.h>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

// The position of a fragment after another position, npos when it is not there.
std::size_t after(const std::string& text, const std::string& fragment, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(fragment, from);
}

TEST(KivtalkPlain, AScriptedLearnerTalksStepsBackLocksTheKeyAndTunesTheRecogniser) {
  const std::string game = copySampleGame();
  const std::string script =
      "say 1\n"    // Un kilo de tomates: pablo answers "Aquí tiene."
      "back\n"     // to the greeting again
      "forward\n"  // and on to "Aquí tiene."
      "lock\n"
      "say 2\n"  // No, eso es todo: scored, but the locked key stays
      "lock\n"
      "level\n"  // 0: the text alone (kivtalk starts at 2, everything shown)
      "level\n"  // 1: and the phonetic spelling
      "level\n"  // 2: and the translation
      "level\n"  // 0 again
      "set confidence 9000\n"
      "undo\n"
      "set silence 0.5\n"
      "commit\n"
      "goals\n"
      "stats\n"
      "quit\n";
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia", "--character", "pablo"},
      script);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  std::size_t at = out.find("answers: typed answers, spoken by espeak-ng");
  at = after(out, "[typed-answer fallback]", at);
  at = after(out, "== talking to pablo ==", at);
  at = after(out, "learner (typed, spoken by espeak-ng): Un kilo de tomates", at);
  at = after(out, "verdict: understood - answer 1 \"Un kilo de tomates\", score ", at);
  at = after(out, "pablo: Aqu\xc3\xad tiene.", at);
  at = after(out,
             "pablo: \xc2\xa1"
             "Buenos d\xc3\xad"
             "as!",
             at);                                    // back
  at = after(out, "pablo: Aqu\xc3\xad tiene.", at);  // forward
  at = after(out, "phrase key locked", at);
  at = after(out, "verdict: understood - answer 2 \"No, eso es todo\"", at);
  at = after(out, "pablo: Aqu\xc3\xad tiene.", at);  // held by the lock
  at = after(out, "phrase key released", at);
  at = after(out, "display level 2", at);
  at = after(out, "Here you are.", at);
  at = after(out, "display level 0", at);
  const std::size_t levelZero = at;
  at = after(out, "confidence level 9000", at);
  at = after(out, "confidence level 3500", at);  // undone
  at = after(out, "trailing silence 0.500 s", at);
  at = after(out, "trailing silence 0.500 s", at);  // committed
  at = after(out, "goal [x] pablo: Buy tomatoes", at);
  at = after(out, "statistics: pablo", at);
  at = after(out, "     low  high  average  tries  answer", at);
  ASSERT_NE(at, std::string::npos) << out;
  // Each answer of pablo's file under the header; one never tried has no scores.
  EXPECT_NE(out.find("     \xe2\x80\x93     \xe2\x80\x93        \xe2\x80\x93      0  Solo estoy mirando", at),
            std::string::npos)
      << out;
  // The scores are labelled; one try has one score, and an answer never tried has none.
  EXPECT_FALSE(linesWith(out, "No, eso es todo").empty());
  EXPECT_FALSE(linesWith(out, "  score ").empty()) << out;
  for (const std::string& answer : linesWith(out, "4. "))
    EXPECT_EQ(answer.find("scores "), std::string::npos);
  EXPECT_FALSE(linesWith(out, "(1 try)").empty()) << out;
  EXPECT_FALSE(linesWith(out, "score \xe2\x80\x93 (not tried yet)").empty()) << out;
  // At level 0 neither the translation nor the phonetic spelling is shown.
  const std::string levelZeroPhrase = out.substr(levelZero, out.find("settings:", levelZero) - levelZero);
  EXPECT_EQ(levelZeroPhrase.find("Here you are."), std::string::npos) << levelZeroPhrase;
  EXPECT_EQ(levelZeroPhrase.find("[ah-KEE-TYEH-neh]"), std::string::npos) << levelZeroPhrase;
}

TEST(KivtalkPlain, AnAnswerThatIsNotExpectedDoesNotMoveTheConversationOn) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk({"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia",
                                     "--character", "pablo", "--timeout", "20"},
                                    "type Quiero fresas\nquit\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("learner (typed, spoken by espeak-ng): Quiero fresas"), std::string::npos)
      << run.out;
  const std::vector<std::string> verdicts = linesWith(run.out, "verdict:");
  ASSERT_EQ(verdicts.size(), 1U) << run.out;
  EXPECT_EQ(verdicts[0].find("understood"), std::string::npos) << verdicts[0];
}

// The first answer is heard and judged while its file still plays; "end" restarts the
// recogniser and cuts the file off. The answer to the next conversation is what is heard next,
// never the first one played again.
TEST(KivtalkPlain, AnAnswerCutOffByTheEndOfAConversationIsNotHeardAgain) {
  const std::string game = copySampleGame();
  // In real time, as a learner speaks: the result comes while the file's silence still plays.
  const ProgramRun run =
      runProgram({KIVTALK_BINARY, "--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia",
                  "--character", "pablo"},
                 "say 1\nend\nsay 1\nwait 2\nquit\n", {{"KIV_AUDIO_SPEED", "1"}, {"KIV_AUDIO_IN", ""}});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::size_t second = run.out.find("learner (typed, spoken by espeak-ng): Quiero fresas");
  ASSERT_NE(second, std::string::npos) << run.out;
  const std::vector<std::string> heard = linesWith(run.out.substr(second), "heard:");
  ASSERT_FALSE(heard.empty()) << run.out;
  for (const std::string& line : heard)
    EXPECT_EQ(line.find("Un kilo de tomates"), std::string::npos) << run.out;
}

TEST(KivtalkPlain, ANewLearnerIsCreatedAndTheDialogsSpeakToHerByName) {
  const std::string game = copySampleGame();
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--new-profile", "ana", "--sex", "female",
       "--game-name", "Ana", "--translation", "Anne", "--phonetic", "AH-nah", "--character", "carmen"},
      "show\nquit\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("learner ana"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("carmen: Buenas tardes, Ana. Bienvenida al Hotel Sol."), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Good afternoon, Anne."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("AH-nah"), std::string::npos) << run.out;
  EXPECT_NE(readFile("game/Vorlant/data/profiles/ana/profile.dat").find("Game Name: Ana"), std::string::npos);
}

TEST(KivtalkPlain, SaysWhichDialogsDidNotLoadOrLookFaulty) {
  const std::string game = copySampleGame();
  // "Sí" written in UTF-8, and no translation or phonetic spelling; and a file of no dialog.
  writeFile("game/Vorlant/data/dialogs/rosa.txt",
            "1.10.00.00\ncharacter rosa\nci1 Hola:u1:none:a1\ncti1 Hello:\ncpi1 OH-lah\nu1 "
            "S\xC3\xAD:end:none:a1\n");
  writeFile("game/Vorlant/data/dialogs/notes.txt", "# not a dialog\n");
  const ProgramRun run = runKivtalk(
      {"--plain", "--typed", "--no-sound", "--game", game, "--profile", "lucia", "--character", "pablo"},
      "quit\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> notes = linesWith(run.out, "kivtalk: Vorlant/data/dialogs/");
  ASSERT_EQ(notes.size(), 2U) << run.out;
  EXPECT_EQ(notes[0],
            "kivtalk: Vorlant/data/dialogs/notes.txt: cannot be read as a dialog; kivdialog check "
            "Vorlant/data/dialogs/notes.txt tells why");
  EXPECT_EQ(notes[1],
            "kivtalk: Vorlant/data/dialogs/rosa.txt: 1 phrase in UTF-8 (shown garbled, never recognised), 1 "
            "phrase without a translation, 1 phrase without a phonetic spelling; kivdialog check "
            "Vorlant/data/dialogs/rosa.txt tells where");
}

TEST(KivtalkPlain, ALearnerThatDoesNotExistIsRefused) {
  const std::string game = copySampleGame();
  // (No sound: the sound library's device probe leaks in a plugin it loads, which the sanitizers report.)
  const ProgramRun run =
      runKivtalk({"--plain", "--typed", "--no-sound", "--game", game, "--profile", "nobody"}, "quit\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace kiv::test
