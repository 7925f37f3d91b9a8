// The library's one log sink. A host callback, one of the standard streams, a file or
// nothing; chosen by the host or, until it chooses, by KIV_LOG when the first line comes.
// One lock serialises the lines of the two threads and the host's changes of sink, so a
// callback never runs after the call that replaced it has returned.
#include "platform/log_sink.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/paths.h"

namespace {

enum class Target { Default, Output, Error, Off, File, Callback };

struct Sink {
  std::mutex lock;
  bool chosen = false;  // by the host or from the environment
  Target target = Target::Default;
  std::FILE* file = nullptr;
  KivLogCallback callback = nullptr;
  void* context = nullptr;
};

// Never destroyed: the recognizer thread may still write a line while the process exits.
Sink& sink() {
  static Sink* instance = new Sink;
  return *instance;
}

// Set while this thread is inside the sink, so that a callback reaching back into the
// library writes nothing instead of waiting on the lock it holds.
thread_local bool insideSink = false;

std::FILE* openLogFile(const char* path) {
  // "e": the descriptor is not handed down to programs the host starts.
  return std::fopen(kiv::platform::nativePath(path).c_str(), "ae");
}

// Parses a target as KIV_LOG spells it. False for a file that cannot be opened.
bool parseTarget(const char* text, Target* target, std::FILE** file) {
  *file = nullptr;
  if (text == nullptr || *text == '\0') {
    *target = Target::Default;
  } else if (std::strcmp(text, "stdout") == 0) {
    *target = Target::Output;
  } else if (std::strcmp(text, "stderr") == 0) {
    *target = Target::Error;
  } else if (std::strcmp(text, "off") == 0) {
    *target = Target::Off;
  } else {
    *file = openLogFile(text);
    if (*file == nullptr) return false;
    *target = Target::File;
  }
  return true;
}

// Under the lock.
void replaceTarget(Sink& s, Target target, std::FILE* file, KivLogCallback callback, void* context) {
  if (s.file != nullptr) std::fclose(s.file);
  s.chosen = true;
  s.target = target;
  s.file = file;
  s.callback = callback;
  s.context = context;
}

// Under the lock. A file that cannot be opened leaves the default streams, so no line is lost.
void chooseFromEnvironment(Sink& s) {
  Target target = Target::Default;
  std::FILE* file = nullptr;
  if (!parseTarget(std::getenv("KIV_LOG"), &target, &file)) target = Target::Default;
  replaceTarget(s, target, file, nullptr, nullptr);
}

void writeToStream(std::FILE* stream, const char* text, std::size_t length) {
  std::fwrite(text, 1, length, stream);
  std::fflush(stream);
}

// Hands the callback one line at a time, each without its newline.
void writeToCallback(const Sink& s, KivLogStream stream, const char* text, std::size_t length) {
  std::string line;
  std::size_t start = 0;
  while (start < length) {
    const void* found = std::memchr(text + start, '\n', length - start);
    const std::size_t end =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : length;
    line.assign(text + start, end - start);
    s.callback(s.context, stream, line.c_str());
    start = end + 1;
  }
}

}  // namespace

namespace kiv::platform {

void writeLog(KivLogStream stream, const char* text, std::size_t length) {
  if (text == nullptr || length == 0 || insideSink) return;
  Sink& s = sink();
  const std::lock_guard<std::mutex> guard(s.lock);
  insideSink = true;
  if (!s.chosen) chooseFromEnvironment(s);
  switch (s.target) {
    case Target::Default:
      writeToStream(stream == KivLogStream::Error ? stderr : stdout, text, length);
      break;
    case Target::Output:
      writeToStream(stdout, text, length);
      break;
    case Target::Error:
      writeToStream(stderr, text, length);
      break;
    case Target::File:
      writeToStream(s.file, text, length);
      break;
    case Target::Callback:
      if (s.callback != nullptr) writeToCallback(s, stream, text, length);
      break;
    case Target::Off:
      break;
  }
  insideSink = false;
}

void writeLog(KivLogStream stream, const char* text) {
  if (text != nullptr) writeLog(stream, text, std::strlen(text));
}

void writeLogLine(KivLogStream stream, const char* format, ...) {
  char line[512];
  std::va_list arguments;
  va_start(arguments, format);
  const int n = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (n < 0) return;
  std::size_t length = static_cast<std::size_t>(n);
  if (length >= sizeof line) {
    length = sizeof line - 1;
    const std::size_t formatLength = std::strlen(format);
    if (formatLength > 0 && format[formatLength - 1] == '\n') line[length - 1] = '\n';
  }
  writeLog(stream, line, length);
}

}  // namespace kiv::platform

void KivSetLogCallback(KivLogCallback callback, void* context) {
  if (insideSink) return;
  Sink& s = sink();
  const std::lock_guard<std::mutex> guard(s.lock);
  replaceTarget(s, Target::Callback, nullptr, callback, context);
}

bool KivSetLogTarget(const char* target) {
  if (insideSink) return false;
  Target parsed = Target::Default;
  std::FILE* file = nullptr;
  if (!parseTarget(target, &parsed, &file)) return false;
  Sink& s = sink();
  const std::lock_guard<std::mutex> guard(s.lock);
  replaceTarget(s, parsed, file, nullptr, nullptr);
  return true;
}
