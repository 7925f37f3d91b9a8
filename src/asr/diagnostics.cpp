// Diagnostic lines and the status checks of every engine and audio-input call. Each line is
// formatted in a buffer of the calling thread and written with one call, so lines of the
// two threads never mix.
#include <cstdio>

#include "asr/adapter.h"
#include "asr/text16.h"
#include "platform/log_sink.h"

namespace {

constexpr std::size_t kLogLineSize = 256;     // lines of up to 255 bytes
constexpr std::size_t kStatusLineSize = 512;  // lines of up to 511 bytes
constexpr std::size_t kCallNameSize = 128;

const char* levelText(unsigned level) {
  switch (level) {
    case kAsrInfo:
      return "Info";
    case kAsrWarning:
      return "Warning";
    case kAsrError:
      return "Error";
    default:
      return "Fatal";
  }
}

void writeLine(const char* line) { kiv::platform::writeLog(KivLogStream::Output, line); }

// `line` holds kStatusLineSize + 1 bytes, of which snprintf filled n (or would have): the
// newline goes after what fits.
void writeStatusLine(char* line, int n) {
  if (n < 0) return;
  const std::size_t end =
      static_cast<std::size_t>(n) < kStatusLineSize ? static_cast<std::size_t>(n) : kStatusLineSize - 1;
  line[end] = '\n';
  line[end + 1] = '\0';
  writeLine(line);
}

}  // namespace

void asrLog(const char* name, const char* message, unsigned level) {
  if (name == nullptr || message == nullptr) return;
  char line[kLogLineSize];
  const int n = std::snprintf(line, sizeof line, "%s(%s): %s\n", levelText(level), name, message);
  if (n < 0) return;
  // A line cut at the buffer's end still ends the line.
  if (static_cast<std::size_t>(n) >= sizeof line) line[sizeof line - 2] = '\n';
  writeLine(line);
}

bool asrCheckStatus(const char16_t* name, LhsStatus status) {
  if (status == 0) return true;
  char call[kCallNameSize];
  kiv::asr::narrowInto(call, sizeof call, name);
  char text[kStatusLineSize];
  kiv::asr::narrowInto(text, sizeof text, lhs_asrErrGetString(status));
  char line[kStatusLineSize + 1];
  const int n = std::snprintf(line, kStatusLineSize, "Error(%s): '%s'", call, text);
  writeStatusLine(line, n);
  return false;
}

bool audioinCheckStatus(const char16_t* name, LhsAudioInStatus status) {
  if (status == 0) return true;
  char call[kCallNameSize];
  kiv::asr::narrowInto(call, sizeof call, name);
  char line[kStatusLineSize + 1];
  int n = 0;
  if (status == -1) {
    n = std::snprintf(line, kStatusLineSize, "Error(%s)", call);
  } else {
    char text[kStatusLineSize];
    kiv::asr::narrowInto(text, sizeof text, lhs_audioinErrorGetString(status));
    n = std::snprintf(line, kStatusLineSize, "Error(%s): '%s'", call, text);
  }
  writeStatusLine(line, n);
  return false;
}
