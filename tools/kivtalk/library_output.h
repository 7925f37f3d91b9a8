#ifndef KIVTALK_LIBRARY_OUTPUT_H
#define KIVTALK_LIBRARY_OUTPUT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kivtalk {

// The library writes diagnostic lines (grammar rules, label activation, engine messages).
// kivtalk's own output must not be mixed with them, so they are sent to a log file (or
// nowhere) through the library's log sink; standard output and error are sent there too, for
// whatever the libraries under the engine print, and kivtalk writes to a copy of the original
// standard output.
class LibraryOutput {
 public:
  LibraryOutput() = default;
  ~LibraryOutput();
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

  // logPath empty: the library's lines are dropped.
  bool redirect(const std::string& logPath, std::string* error);
  // Where kivtalk writes: the original standard output.
  std::FILE* out() const { return out_ != nullptr ? out_ : stdout; }
  // The original standard error, for kivtalk's own messages.
  std::FILE* err() const { return err_ != nullptr ? err_ : stderr; }
  int terminalOutFd() const;
  int terminalErrFd() const;
  // Runs call and gives back the library's lines written meanwhile (ISO 8859-1), so that
  // kivtalk can say why a call failed; the lines still reach the log.
  std::vector<std::string> captureLines(const std::function<void()>& call);

 private:
  std::string logPath_;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

}  // namespace kivtalk

#endif
