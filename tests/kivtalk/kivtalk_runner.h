#ifndef KIV_TESTS_KIVTALK_RUNNER_H
#define KIV_TESTS_KIVTALK_RUNNER_H

#include <string>
#include <utility>
#include <vector>

namespace kiv::test {

struct ProgramRun {
  int status = -1;  // the exit status, -1 when the program did not exit normally
  std::string out;  // what it wrote to standard output
};

// Runs a program with these arguments (no shell), the text as its standard input and these
// variables added to the environment; waits for it to end.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& input = "",
                      const std::vector<std::pair<std::string, std::string>>& environment = {});

// Runs kivtalk; standard input is the script.
ProgramRun runKivtalk(const std::vector<std::string>& arguments, const std::string& script = "");

// A copy of the sample game in the working directory, under this name.
std::string copySampleGame(const std::string& name = "game");

// A copy of the sample game whose acoustic data names a damaged model: the packaged English
// one with an empty mdef. Empty when that model is not installed.
std::string copySampleGameWithDamagedModel(const std::string& name = "game");

// The lines of a text that contain the fragment.
std::vector<std::string> linesWith(const std::string& text, const std::string& fragment);

}  // namespace kiv::test

#endif
