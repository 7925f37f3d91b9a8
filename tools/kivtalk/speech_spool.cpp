#include "speech_spool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "text.h"

extern char** environ;

namespace kivtalk {
namespace {

// Runs a program found on PATH with exactly these arguments (no shell: the learner's text
// never reaches a command line), its output discarded; true when it exits with 0.
bool runQuietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

bool programOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string all = path;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = all.find(':', start);
    const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

SpeechSpool::~SpeechSpool() {
  if (ownDirectory_) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool SpeechSpool::open(const std::string& dir, std::string* error) {
  if (!dir.empty()) {
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    dir_ = std::filesystem::absolute(dir, code).string();
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivtalk-spool-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      *error = "cannot make a spool directory under " + pattern;
      return false;
    }
    dir_ = pattern;
    ownDirectory_ = true;
  }
  if (!programOnPath("espeak-ng")) {
    *error = "espeak-ng is not installed (apt-get install espeak-ng)";
    return false;
  }
  // The library opens its audio input when recognition starts and reads this then.
  ::setenv("KIV_AUDIO_IN", ("spool:" + dir_).c_str(), 1);
  return true;
}

void SpeechSpool::setVoice(const std::string& voice, int wordsPerMinute) {
  voice_ = voice;
  wordsPerMinute_ = wordsPerMinute;
}

void SpeechSpool::dropEarlierAnswers() const {
  std::error_code code;
  for (std::filesystem::directory_iterator it(dir_, code), end; !code && it != end; it.increment(code)) {
    const std::string file = it->path().filename().string();
    if (file.rfind("answer-", 0) != 0) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

bool SpeechSpool::speak(const std::string& latin1Text) {
  // An earlier answer still in the spool belongs to the phrase it was typed for: one cut off
  // by a restart of the recogniser (a conversation ended, another character) would otherwise
  // play whole once more and be judged against this phrase.
  dropEarlierAnswers();
  char name[64];
  std::snprintf(name, sizeof name, "answer-%06d.wav", ++counter_);
  // Names beginning with "." are never picked up by the spool.
  const std::string textPath = dir_ + "/." + name + ".txt";
  const std::string temporary = dir_ + "/." + name + ".tmp";
  bool spoken = writeFile(textPath, toUtf8(latin1Text));
  // -b 1: the text is UTF-8; -f: read from a file, so that no word is taken for an option.
  spoken = spoken && runQuietly({"espeak-ng", "-v", voice_, "-s", std::to_string(wordsPerMinute_), "-b", "1",
                                 "-w", temporary, "-f", textPath});
  ::unlink(textPath.c_str());
  spoken = spoken && std::rename(temporary.c_str(), (dir_ + "/" + name).c_str()) == 0;
  if (!spoken) ::unlink(temporary.c_str());
  return spoken;
}

}  // namespace kivtalk
