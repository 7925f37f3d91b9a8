#include "model_check.h"

#include <err.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace kiv::engine {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxFeatureParametersBytes = 64 * 1024;

// The numeric front-end settings a model's feat.params may set, with bounds wide enough for
// any acoustic model yet small enough that PocketSphinx's set-up stays quick.
struct Bound {
  const char* name;
  double low;
  double high;
};
constexpr Bound kFeatureBounds[] = {
    {"-nfilt", 1, 256},   {"-ncep", 1, 256},        {"-ceplen", 1, 256},   {"-nfft", 0, 65536},
    {"-lifter", 0, 4096}, {"-lowerf", 0, 96000},    {"-upperf", 0, 96000}, {"-frate", 1, 1000},
    {"-wlen", 0, 1},      {"-samprate", 0, 192000}, {"-alpha", 0, 1},
};

// ---- the child process ---------------------------------------------------------------

// The child's end of the pipe: PocketSphinx's error messages and the verdict go through it.
int childPipe = -1;
bool childLoading = false;

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// PocketSphinx's messages of level error and above, each piece as it comes (a message may be
// given in several pieces: its place in the source, then its text).
__attribute__((format(printf, 3, 4))) void forwardMessage(void* /*userData*/, err_lvl_t level,
                                                          const char* format, ...) {
  if (level < ERR_ERROR || childPipe < 0) return;
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length <= 0) return;
  const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof text - 1);
  // Newlines inside a piece become spaces: the parent reads one message a line.
  std::replace(text, text + size, '\n', ' ');
  writeAll(childPipe, "E", 1);
  writeAll(childPipe, text, size);
  writeAll(childPipe, "\n", 1);
}

// PocketSphinx's fatal errors call exit(): the child then leaves at once, without the
// handlers the host registered (or a leak checker's report).
void leaveAtExit() {
  if (childLoading) ::_exit(3);
}

[[noreturn]] void runChild(int fd, const std::function<bool(std::string*)>& load) {
  // The child says everything through the pipe: the host's standard error gets nothing, not
  // even a sanitizer's report of the crash that the parent reports in its own words.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  childPipe = fd;
  childLoading = true;
  std::atexit(leaveAtExit);
  err_set_callback(forwardMessage, nullptr);
  std::string error;
  bool loaded = false;
  try {
    loaded = load(&error);
  } catch (...) {
    error = "the model's set-up threw an exception";
  }
  childLoading = false;
  std::replace(error.begin(), error.end(), '\n', ' ');
  const std::string verdict = loaded ? "OK\n" : "F" + error + "\n";
  writeAll(fd, verdict.data(), verdict.size());
  ::_exit(loaded ? 0 : 1);
}

// ---- the parent ----------------------------------------------------------------------

struct ChildReport {
  bool ok = false;
  std::string failure;    // the load's own message
  std::string lastError;  // PocketSphinx's last error message
  bool timedOut = false;
  int status = 0;
  bool reaped = false;
};

void readReport(const std::string& text, ChildReport* report) {
  std::istringstream lines(text);
  std::string line;
  std::string message;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line == "OK") {
      report->ok = true;
    } else if (line.front() == 'F') {
      report->failure = line.substr(1);
    } else if (line.front() == 'E') {
      // A piece that only names a place in the source belongs to the next one.
      message += line.substr(1);
      if (message.size() >= 2 && message.compare(message.size() - 2, 2, ": ") == 0) continue;
      report->lastError = message;
      message.clear();
    }
  }
  if (!message.empty()) report->lastError = message;
  // "FATAL: ", "ERROR: ": the message says that already.
  for (const char* level : {"FATAL: ", "ERROR: "}) {
    if (report->lastError.rfind(level, 0) == 0) report->lastError.erase(0, std::strlen(level));
  }
  while (!report->lastError.empty() && report->lastError.back() == ' ') report->lastError.pop_back();
}

ChildReport watchChild(pid_t child, int fd, std::chrono::milliseconds limit) {
  ChildReport report;
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool open = true;
  while (open) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      report.timedOut = true;
      break;
    }
    pollfd poller{fd, POLLIN, 0};
    // Short waits: the pipe may stay open in another fork of the host after the child ended.
    const int ready = ::poll(&poller, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (ready > 0) {
      char buffer[4096];
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0 && text.size() < 64 * 1024) text.append(buffer, static_cast<std::size_t>(got));
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) open = false;
    }
    if (::waitpid(child, &report.status, WNOHANG) == child) {
      report.reaped = true;
      // Whatever it wrote before it ended is in the pipe still.
      for (;;) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        if (text.size() < 64 * 1024) text.append(buffer, static_cast<std::size_t>(got));
      }
      break;
    }
  }
  if (!report.reaped) {
    if (report.timedOut) ::kill(child, SIGKILL);
    report.reaped = ::waitpid(child, &report.status, 0) == child;
  }
  readReport(text, &report);
  return report;
}

std::string describeEnd(const ChildReport& report, std::chrono::milliseconds limit) {
  if (report.timedOut) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limit.count()) / 1000.0);
    return std::string("it did not finish loading within ") + seconds + " s";
  }
  if (report.reaped && WIFSIGNALED(report.status)) {
    return std::string("loading it crashed (") + strsignal(WTERMSIG(report.status)) + ")";
  }
  return "loading it ended in a fatal error";
}

// ---- the remembered models ------------------------------------------------------------

std::mutex& verifiedLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::set<std::string>& verified() {
  static auto* models = new std::set<std::string>;
  return *models;
}

void addIdentity(const std::string& path, std::string* key) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    *key += path + "|-\n";
    return;
  }
  *key += path + "|" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
          std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
          std::to_string(info.st_mtim.tv_nsec) + "\n";
}

// Every file PocketSphinx may read for these settings: the model directory's and the phone
// model, in name order.
std::vector<std::string> modelFiles(const PocketSphinxSettings& settings) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(settings.modelDirectory, error), end; !error && it != end;
       it.increment(error)) {
    files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  if (!settings.phoneModel.empty()) files.insert(files.end(), settings.phoneModel);
  return files;
}

// What the model is made of: each of its files by identity.
std::string modelIdentity(const PocketSphinxSettings& settings) {
  std::string key = std::to_string(settings.sampleRate) + "\n";
  for (const std::string& file : modelFiles(settings)) addIdentity(file, &key);
  return key;
}

// PocketSphinx would block on a pipe or read a device without end.
bool checkRegularFiles(const PocketSphinxSettings& settings, std::string* error) {
  for (const std::string& path : modelFiles(settings)) {
    std::error_code typeError;
    const fs::file_status status = fs::status(path, typeError);
    if (typeError || status.type() == fs::file_type::directory) continue;
    if (status.type() != fs::file_type::regular) {
      *error = "the model file '" + path + "' is not a regular file";
      return false;
    }
  }
  return true;
}

}  // namespace

bool checkFeatureParameters(const std::string& modelDirectory, std::string* error) {
  const std::string path = modelDirectory + "/feat.params";
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || status.type() == fs::file_type::not_found) return true;  // the defaults apply
  if (status.type() != fs::file_type::regular) {
    *error = "'" + path + "' is not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, code);
  if (code || size > kMaxFeatureParametersBytes) {
    *error = "'" + path + "' is larger than 64 KiB: not a model's front-end settings";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream words(text);
  std::string name;
  std::string value;
  while (words >> name) {
    if (!(words >> value)) break;
    for (const Bound& bound : kFeatureBounds) {
      if (name != bound.name) continue;
      char* end = nullptr;
      errno = 0;
      const double number = std::strtod(value.c_str(), &end);
      if (errno != 0 || end == value.c_str() || *end != '\0' ||
          !(number >= bound.low && number <= bound.high)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", bound.low, bound.high);
        *error = "'" + path;
        error->append("' sets ").append(name).append(" to '").append(value);
        error->append("'; it must be a number from ").append(range);
        return false;
      }
    }
  }
  return true;
}

bool loadsInChildProcess(const std::function<bool(std::string*)>& load, std::chrono::milliseconds limit,
                         std::string* error) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return load(error);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return load(error);
  }
  if (child == 0) {
    ::close(ends[0]);
    runChild(ends[1], load);
  }
  ::close(ends[1]);
  const ChildReport report = watchChild(child, ends[0], limit);
  ::close(ends[0]);
  if (report.ok) return true;
  if (!report.failure.empty()) {
    *error = report.failure;
  } else {
    *error = describeEnd(report, limit);
  }
  if (!report.lastError.empty()) *error += ": " + report.lastError;
  return false;
}

bool checkModelLoads(const PocketSphinxSettings& settings, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  const std::string where = "the acoustic model in '" + settings.modelDirectory + "' cannot be used: ";
  std::string problem;
  if (!checkRegularFiles(settings, &problem) || !checkFeatureParameters(settings.modelDirectory, &problem)) {
    *error = where + problem;
    return false;
  }
  const std::string identity = modelIdentity(settings);
  {
    std::lock_guard<std::mutex> guard(verifiedLock());
    if (verified().count(identity) != 0) return true;
  }
  const bool loads = loadsInChildProcess(
      [&settings](std::string* message) { return PocketSphinxDecoder::create(settings, message) != nullptr; },
      kModelLoadLimit, &problem);
  if (!loads) {
    *error = where + problem;
    return false;
  }
  std::lock_guard<std::mutex> guard(verifiedLock());
  verified().insert(identity);
  return true;
}

}  // namespace kiv::engine
