/*
 * Starts child programs for the tests and gathers what they print, and prepares copies of the
 * sample game for them to work on. runKivtalk puts the program's path before the arguments and
 * hands over to runProgram, which connects the child's standard streams to files, so no pipe has
 * to be drained while the child runs. The run files and game copies go under the current
 * directory.
 */
#include "kivtalk_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/test_support.h"

extern char** environ;

namespace kiv::test {

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& input,
                      const std::vector<std::pair<std::string, std::string>>& environment) {
  // The counter gives each run in this process its own file names, so a later run does not
  // overwrite an earlier one's output.
  static int serial = 0;
  const std::string inPath = "run-" + std::to_string(++serial) + ".in";
  const std::string outPath = "run-" + std::to_string(serial) + ".out";
  writeFile(inPath, input);

  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // Inherited variables that the caller sets are left out, so the child never gets two entries
    // for one of those names. The = is part of the match: KIV_AUDIO_IN does not remove a variable
    // called KIV_AUDIO_INPUT.
    for (const auto& [name, value] : environment) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers, like those in argv, refer to the strings' own storage, so variables and args
  // must stay unchanged until the child is spawned.
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // What a program reports on standard error (Chromium's complaints about the missing
  // session bus, for one) says nothing the tests look at.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outPath + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ProgramRun run;
  pid_t child = 0;
  // The call returns an error number when it fails; the run then keeps its status of -1 and its
  // empty output.
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  // A signal may interrupt the wait, which is then repeated. The output is read only after the
  // child has ended, when it has written everything.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(outPath);
  return run;
}

ProgramRun runKivtalk(const std::vector<std::string>& arguments, const std::string& script) {
  std::vector<std::string> all = {KIVTALK_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The synthesised answers play faster than real time; the recogniser keeps up.
  return runProgram(all, script, {{"KIV_AUDIO_SPEED", "4"}, {"KIV_AUDIO_IN", ""}});
}

std::string copySampleGame(const std::string& name) {
  namespace fs = std::filesystem;
  // Without an overwrite option the copy throws if a file is already there, so a name serves once
  // in each working directory.
  fs::copy(sourcePath("examples/game"), name, fs::copy_options::recursive);
  return (fs::current_path() / name).string();
}

std::string copySampleGameWithDamagedModel(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path model = "/usr/share/pocketsphinx/model/en-us/en-us";
  std::error_code code;
  // With an error code argument the check gives false for a missing model and does not throw.
  if (!fs::is_regular_file(model / "mdef", code)) return "";
  std::string game = copySampleGame(name);
  const fs::path damaged = fs::current_path() / (name + "-model");
  fs::create_directories(damaged);
  // The other model files are only linked. The empty mdef must be a file of its own, because
  // writing through a link would empty the installed one.
  for (const auto& entry : fs::directory_iterator(model)) {
    if (entry.path().filename() != "mdef")
      fs::create_symlink(entry.path(), damaged / entry.path().filename());
  }
  writeFile((damaged / "mdef").string(), "");
  const std::string descriptor = game + "/data/vocon3200lngspe_compact.dat";
  std::istringstream lines(readFile(descriptor));
  std::string text;
  // Only a line that starts with "model =" is replaced, to point at the damaged copy; the others
  // are kept as they are.
  for (std::string line; std::getline(lines, line);)
    text += (line.rfind("model =", 0) == 0 ? "model = " + damaged.string() : line) + "\n";
  writeFile(descriptor, text);
  return game;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& fragment) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A line that holds the fragment twice is still listed once, so the tests can count lines by
    // the size of the result.
    if (line.find(fragment) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace kiv::test
