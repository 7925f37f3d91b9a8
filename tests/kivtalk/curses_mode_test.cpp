// The full-screen mode on a pseudo-terminal: the keys a learner presses and what the screen
// then shows.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

// kivtalk on a terminal of so many lines and columns; the screen's output, escape sequences
// and all, is collected as it comes.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& arguments, unsigned short lines = 40,
                    unsigned short columns = 120) {
    winsize size{};
    size.ws_row = lines;
    size.ws_col = columns;
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      ::setenv("TERM", "xterm", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("KIV_AUDIO_SPEED", "4", 1);
      ::unsetenv("KIV_AUDIO_IN");
      std::vector<std::string> args = {KIVTALK_BINARY};
      args.insert(args.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Terminal() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return child_ > 0; }
  void press(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads until the screen text (escape sequences dropped) holds the fragment; false when
  // the program ends or a minute passes first.
  bool waitFor(const std::string& fragment) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text().find(fragment, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd input{master_, POLLIN, 0};
      if (::poll(&input, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      raw_.append(buffer, static_cast<std::size_t>(got));
    }
    seen_ = text().find(fragment, seen_) + fragment.size();
    return true;
  }

  // Waits for the program to end; its exit status.
  int finish() {
    char buffer[4096];
    while (::read(master_, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The output with its escape sequences (CSI, character set and keypad ones) replaced by a
  // blank and every run of blanks made one (the screen may skip blanks by moving the cursor),
  // so that the texts written on the screen can be looked for.
  std::string text() const {
    std::string out;
    auto blank = [&out] {
      if (out.empty() || out.back() != ' ') out.push_back(' ');
    };
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] != '\x1b') {
        if (raw_[i] == ' ')
          blank();
        else
          out.push_back(raw_[i]);
        continue;
      }
      blank();
      if (i + 1 < raw_.size() && raw_[i + 1] == '[') {
        i += 2;
        while (i < raw_.size() && !std::isalpha(static_cast<unsigned char>(raw_[i]))) ++i;
      } else if (i + 1 < raw_.size() && (raw_[i + 1] == '(' || raw_[i + 1] == ')')) {
        i += 2;
      } else {
        i += 1;
      }
    }
    return out;
  }

 private:
  pid_t child_ = -1;
  int master_ = -1;
  std::string raw_;
  std::size_t seen_ = 0;
};

TEST(KivtalkFullScreen, TheLearnerAnswersWithAKeyAndSeesWhatWasHeardAndTheVerdict) {
  const std::string game = copySampleGame();
  Terminal terminal({"--game", game, "--profile", "lucia", "--typed", "--no-sound", "--character", "pablo"});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("+ a new mission")) << terminal.text();
  terminal.press("\r");
  ASSERT_TRUE(terminal.waitFor("mission name: mission1")) << terminal.text();
  terminal.press("\r");
  ASSERT_TRUE(terminal.waitFor("pablo says:")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("You may answer:")) << terminal.text();
  EXPECT_NE(terminal.text().find("answers: TYPED"), std::string::npos);
  terminal.press("1");  // Un kilo de tomates, spoken by espeak-ng
  ASSERT_TRUE(terminal.waitFor("verdict: understood - answer 1")) << terminal.text();
  terminal.press("k");
  ASSERT_TRUE(terminal.waitFor("phrase key locked")) << terminal.text();
  terminal.press("o");
  ASSERT_TRUE(terminal.waitFor("[x] pablo: Buy tomatoes")) << terminal.text();
  terminal.press("x");
  terminal.press("q");
  EXPECT_EQ(terminal.finish(), 0);
}

// On the usual 80x24 terminal the whole key line shows, ? lists every key, the verdict and the
// scores fit below the answers, and e ends the conversation without starting the next one.
TEST(KivtalkFullScreen, EverythingFitsEightyColumnsAndTwentyFourLines) {
  const std::string game = copySampleGame();
  Terminal terminal({"--game", game, "--profile", "lucia", "--mission", "q1", "--typed", "--no-sound",
                     "--character", "pablo"},
                    24, 80);
  ASSERT_TRUE(terminal.started());
  // --mission chooses the mission: no screen asks for it.
  ASSERT_TRUE(terminal.waitFor("mission q1 display 2: text + phonetic + translation")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("pablo says:")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("score \xe2\x80\x93 (not tried yet)")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("1-9 say t type p play e end c character w drill ? all keys q quit"))
      << terminal.text();
  terminal.press("?");
  ASSERT_TRUE(terminal.waitFor("e end this conversation")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("c talk to another character")) << terminal.text();
  terminal.press(" ");
  terminal.press("1");
  ASSERT_TRUE(terminal.waitFor("verdict: understood - answer 1")) << terminal.text();
  terminal.press("p");
  ASSERT_TRUE(terminal.waitFor("sound is off (--no-sound): no clip plays")) << terminal.text();
  // The drill's key line fits as well, and its count is of the words the filters show.
  terminal.press("w");
  ASSERT_TRUE(terminal.waitFor(" words shown, 0 due now, order ")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("Space say t type n/p next/prev o order 1-9 N V P A J O filters Esc back"))
      << terminal.text();
  terminal.press("\x1b");
  ASSERT_TRUE(terminal.waitFor("pablo says:")) << terminal.text();
  terminal.press("e");
  ASSERT_TRUE(terminal.waitFor("pablo has nothing more to say here")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("conversation ended")) << terminal.text();
  terminal.press("q");
  EXPECT_EQ(terminal.finish(), 0);
  EXPECT_TRUE(exists("game/Vorlant/data/profiles/lucia/statistics/q1/pablo.stat"));
}

TEST(KivtalkFullScreen, ATerminalTooSmallGetsANoticeInsteadOfACutScreen) {
  const std::string game = copySampleGame();
  Terminal terminal({"--game", game, "--profile", "lucia", "--mission", "q1", "--typed", "--no-sound",
                     "--character", "pablo"},
                    15, 60);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("The terminal is too small for kivtalk:")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("60x15, it needs 80x20")) << terminal.text();
  EXPECT_EQ(terminal.text().find("You may answer:"), std::string::npos) << terminal.text();
  terminal.press("q");
  EXPECT_EQ(terminal.finish(), 0);
}

// A damaged speech model: the screen says why the engine did not start, and the learner goes
// on answering with the number keys, matched as text.
TEST(KivtalkFullScreen, WithoutTheSpeechEngineTheNumberKeysAnswerAsText) {
  const std::string game = copySampleGameWithDamagedModel();
  if (game.empty()) GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
  Terminal terminal({"--game", game, "--profile", "lucia", "--mission", "q1", "--typed", "--no-sound",
                     "--character", "pablo"});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("The speech engine did not start")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("mdef")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("Answers are not scored by voice")) << terminal.text();
  terminal.press(" ");
  ASSERT_TRUE(terminal.waitFor("answers: AS TEXT (no speech engine: not scored by voice)"))
      << terminal.text();
  ASSERT_TRUE(terminal.waitFor("1-9 pick t type")) << terminal.text();
  terminal.press("1");
  // pablo's reply, drawn above the verdict.
  ASSERT_TRUE(terminal.waitFor("Aqu\xc3\xad tiene.")) << terminal.text();
  ASSERT_TRUE(terminal.waitFor("verdict: taken as text - answer 1, not scored by voice")) << terminal.text();
  terminal.press("w");
  ASSERT_TRUE(terminal.waitFor("the drill needs the speech engine")) << terminal.text();
  EXPECT_EQ(terminal.text().find("[listening]"), std::string::npos) << terminal.text();
  terminal.press("q");
  EXPECT_EQ(terminal.finish(), 0);
}

}  // namespace
}  // namespace kiv::test
