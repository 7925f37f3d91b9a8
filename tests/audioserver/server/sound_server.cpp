#include "sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kiv::test {
namespace {

using Clock = std::chrono::steady_clock;

// The program's path on PATH, found before forking (nothing after the fork may allocate).
std::string onPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Starts a program with no shell, standard input empty, standard error discarded and
// standard output to `outFd` (or discarded). It is killed when the thread that started it
// ends, so that a test that crashes leaves no daemon or player behind.
pid_t spawn(const std::vector<std::string>& argv, int outFd) {
  const std::string program = onPath(argv[0]);
  if (program.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe after a fork in a threaded process.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::execve(program.c_str(), args.data(), environ);
  ::_exit(127);
}

// Waits for a child at most `limit`; kills it past that. Its exit status, or -1.
int await(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::trunc) << text;
}

// The machine's ALSA configuration (where Debian's plugin package defines the "pulse" device,
// which takes a source's name) with the default device on the server whether or not ALSA
// would have chosen it.
constexpr const char* kAlsaConfig = R"(pcm.!default {
  type pulse
  hint { show on description "The sound server" }
}
ctl.!default { type pulse }
)";

}  // namespace

int runProgram(const std::vector<std::string>& argv, std::string* out, int limitSeconds) {
  int pipeFds[2] = {-1, -1};
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = spawn(argv, pipeFds[1]);
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return -1;
  }
  // The output is read while the program runs, so that a full pipe never holds it up; a
  // program that outlives its bound is killed, which ends the read.
  std::string text;
  std::thread reader([&] {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(got));
  });
  const int status = await(pid, std::chrono::seconds(limitSeconds));
  reader.join();
  ::close(pipeFds[0]);
  if (out != nullptr) *out = text;
  return status;
}

SoundServer::~SoundServer() {
  if (player_ > 0) await(player_, std::chrono::seconds(0));
  stop();
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

bool SoundServer::start(const std::vector<NullSink>& sinks) {
  sinks_ = sinks;
  // Under /tmp, not the test's working directory: a socket's path has a short limit.
  char pattern[] = "/tmp/kivpa-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    why_ = "cannot make a runtime directory under /tmp";
    return false;
  }
  directory_ = pattern;
  for (const char* sub : {"/runtime", "/state", "/home"})
    std::filesystem::create_directories(directory_ + sub);

  std::ostringstream script;
  script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << directory_ << "/native\n";
  for (const NullSink& sink : sinks_) {
    script << "load-module module-null-sink sink_name=" << sink.name << " rate=" << sink.rate
           << " channels=" << sink.channels << " sink_properties=device.description=" << sink.description
           << "\n";
  }
  if (!sinks_.empty()) {
    script << "set-default-sink " << sinks_[0].name << "\nset-default-source " << sinks_[0].name
           << ".monitor\n";
  }
  writeText(directory_ + "/server.pa", script.str());
  writeText(directory_ + "/client.conf", "autospawn = no\n");
  writeText(directory_ + "/home/.asoundrc", kAlsaConfig);

  // Every client of this process (the ALSA plugin under PortAudio, pactl, paplay) finds this
  // server and no other, and never starts one of its own.
  ::setenv("PULSE_SERVER", ("unix:" + directory_ + "/native").c_str(), 1);
  ::setenv("PULSE_RUNTIME_PATH", (directory_ + "/runtime").c_str(), 1);
  ::setenv("PULSE_STATE_PATH", (directory_ + "/state").c_str(), 1);
  ::setenv("PULSE_CLIENTCONFIG", (directory_ + "/client.conf").c_str(), 1);
  ::setenv("HOME", (directory_ + "/home").c_str(), 1);
  ::unsetenv("ALSA_CONFIG_PATH");
  return launch();
}

bool SoundServer::launch() {
  // As root too (CI): an ordinary per-user daemon, only warned about; no idle exit, no CPU
  // watchdog (a busy machine would trip it), no real-time scheduling, and only the modules of
  // the script.
  daemon_ = spawn({"pulseaudio", "-n", "-F", directory_ + "/server.pa", "--daemonize=no",
                   "--exit-idle-time=-1", "--use-pid-file=no", "--no-cpu-limit", "--realtime=no",
                   "--high-priority=no", "--log-target=file:" + directory_ + "/server.log"},
                  -1);
  if (daemon_ < 0) {
    why_ = "pulseaudio cannot be run (is the package installed? see scripts/setup.sh)";
    return false;
  }
  if (!waitUntilAnswering()) return false;
  // A live microphone delivers a little at a time; an idle null sink renders two seconds at
  // once. A stream of silence at low latency keeps each sink, and so its monitor, running as
  // a microphone does; played audio mixes into it.
  for (const NullSink& sink : sinks_) {
    if (!startRoomTone(sink)) return false;
  }
  return waitUntilLive();
}

bool SoundServer::startRoomTone(const NullSink& sink) {
  const pid_t tone =
      spawn({"pacat", "--playback", "--device=" + sink.name, "--latency-msec=10",
             "--rate=" + std::to_string(sink.rate), "--channels=" + std::to_string(sink.channels),
             "--format=s16le", "--raw", "/dev/zero"},
            -1);
  if (tone < 0) {
    why_ = "pacat cannot be run (pulseaudio-utils)";
    return false;
  }
  roomTones_.push_back(tone);
  return true;
}

bool SoundServer::removeSink(const std::string& name) {
  const std::string module = moduleOf(name);
  return !module.empty() && pactl({"unload-module", module});
}

bool SoundServer::addSink(const NullSink& sink) {
  return pactl({"load-module", "module-null-sink", "sink_name=" + sink.name,
                "rate=" + std::to_string(sink.rate), "channels=" + std::to_string(sink.channels),
                "sink_properties=device.description=" + sink.description}) &&
         startRoomTone(sink) && waitUntilLive();
}

// Until every sink runs at the low latency of its room tone (the two-second block it started
// with has ended).
bool SoundServer::waitUntilLive() {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    std::string sinks;
    if (pactl({"list", "sinks"}, &sinks)) {
      std::size_t live = 0;
      for (std::size_t at = sinks.find("\tLatency: "); at != std::string::npos;
           at = sinks.find("\tLatency: ", at + 1)) {
        if (std::stol(sinks.substr(at + 10)) < 100000) ++live;
      }
      if (live == sinks_.size()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "the sinks did not reach a low latency within 30 s";
  return false;
}

bool SoundServer::waitUntilAnswering() {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
      daemon_ = -1;
      std::ifstream log(directory_ + "/server.log");
      std::ostringstream text;
      text << log.rdbuf();
      why_ = "pulseaudio exited at start: " + text.str();
      return false;
    }
    if (runProgram({"pactl", "info"}, nullptr, 10) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "pulseaudio did not answer within 30 s";
  stop();
  return false;
}

void SoundServer::stop() {
  for (const pid_t tone : roomTones_) await(tone, std::chrono::seconds(0));
  roomTones_.clear();
  if (daemon_ <= 0) return;
  ::kill(daemon_, SIGTERM);
  if (await(daemon_, std::chrono::seconds(15)) < 0) {
    // Killed at the bound by await.
  }
  daemon_ = -1;
}

bool SoundServer::restart() {
  stop();
  return launch();
}

bool SoundServer::startPlaying(const std::string& wavPath, const std::string& sink) {
  if (player_ > 0) finishPlaying();
  std::vector<std::string> argv = {"paplay"};
  if (!sink.empty()) argv.push_back("--device=" + sink);
  argv.push_back(wavPath);
  player_ = spawn(argv, -1);
  return player_ > 0;
}

bool SoundServer::finishPlaying() {
  if (player_ <= 0) return false;
  const int status = await(player_, std::chrono::seconds(60));
  player_ = -1;
  return status == 0;
}

bool SoundServer::playing() {
  if (player_ <= 0) return false;
  int status = 0;
  if (::waitpid(player_, &status, WNOHANG) != player_) return true;
  player_ = -1;
  return false;
}

bool SoundServer::play(const std::string& wavPath, const std::string& sink) {
  return startPlaying(wavPath, sink) && finishPlaying();
}

bool SoundServer::pactl(const std::vector<std::string>& arguments, std::string* out) {
  std::vector<std::string> argv = {"pactl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProgram(argv, out, 30) == 0;
}

std::string SoundServer::moduleOf(const std::string& sinkName) {
  std::string list;
  if (!pactl({"list", "short", "modules"}, &list)) return "";
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("module-null-sink") != std::string::npos &&
        line.find("sink_name=" + sinkName + " ") != std::string::npos) {
      return line.substr(0, line.find('\t'));
    }
  }
  return "";
}

}  // namespace kiv::test
