#include "library_output.h"

#include <fcntl.h>
#include <unistd.h>

#include "kivApi/log.h"

namespace kivtalk {

LibraryOutput::~LibraryOutput() {
  if (out_ != nullptr) std::fclose(out_);
  if (err_ != nullptr) std::fclose(err_);
}

bool LibraryOutput::redirect(const std::string& logPath, std::string* error) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int savedErr = ::dup(STDERR_FILENO);
  const std::string target = logPath.empty() ? "/dev/null" : logPath;
  const int log = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (savedOut < 0 || savedErr < 0 || log < 0) {
    *error = "cannot open the log " + target;
    if (savedOut >= 0) ::close(savedOut);
    if (savedErr >= 0) ::close(savedErr);
    if (log >= 0) ::close(log);
    return false;
  }
  ::dup2(log, STDOUT_FILENO);
  ::dup2(log, STDERR_FILENO);
  ::close(log);
  ::fcntl(savedOut, F_SETFD, FD_CLOEXEC);
  ::fcntl(savedErr, F_SETFD, FD_CLOEXEC);
  // The library's own lines go to the log through its sink (the file was just opened, and
  // should it fail, standard output is the log too); the descriptors above catch what the
  // libraries under the engine might still print.
  KivSetLogTarget(logPath.empty() ? "off" : logPath.c_str());
  logPath_ = logPath;
  out_ = ::fdopen(savedOut, "w");
  err_ = ::fdopen(savedErr, "w");
  // Line by line, so that a reader of the transcript sees each line as it happens.
  if (out_ != nullptr) std::setvbuf(out_, nullptr, _IOLBF, 0);
  if (err_ != nullptr) std::setvbuf(err_, nullptr, _IONBF, 0);
  return out_ != nullptr && err_ != nullptr;
}

std::vector<std::string> LibraryOutput::captureLines(const std::function<void()>& call) {
  struct Capture {
    std::vector<std::string> lines;
    bool toLog = false;
  } capture{{}, out_ == nullptr || !logPath_.empty()};
  // The library calls this one line at a time; standard output is the log here.
  KivSetLogCallback(
      [](void* context, KivLogStream, const char* line) {
        auto* c = static_cast<Capture*>(context);
        c->lines.emplace_back(line);
        if (c->toLog) std::fprintf(stdout, "%s\n", line);
      },
      &capture);
  call();
  KivSetLogCallback(nullptr, nullptr);
  std::fflush(stdout);
  // Back to where the lines went before: the log, nowhere, or (never redirected) the defaults.
  KivSetLogTarget(out_ == nullptr ? nullptr : logPath_.empty() ? "off" : logPath_.c_str());
  return capture.lines;
}

int LibraryOutput::terminalOutFd() const { return out_ != nullptr ? ::fileno(out_) : STDOUT_FILENO; }
int LibraryOutput::terminalErrFd() const { return err_ != nullptr ? ::fileno(err_) : STDERR_FILENO; }

}  // namespace kivtalk
