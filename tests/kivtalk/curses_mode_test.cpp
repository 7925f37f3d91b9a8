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

// kivtalk on a terminal of 40 lines and 120 columns; the screen's output, escape sequences
// and all, is collected as it comes.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 120;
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
  // blank, so that the texts written on the screen can be looked for.
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] != '\x1b') {
        out.push_back(raw_[i]);
        continue;
      }
      out.push_back(' ');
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

}  // namespace
}  // namespace kiv::test
