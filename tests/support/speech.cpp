/*
 * Produces spoken WAV files for tests by running espeak-ng, and converts text between ISO 8859-1
 * and UTF-8. speakInto has synthesizeSpanish write the speech under a hidden temporary name, then
 * renames it, so the spool directory shows the final name only once the file is complete.
 * synthesizeSpanish in turn passes the text through a temporary UTF-8 file of its own, which it
 * removes whether or not the program succeeded.
 */
#include "support/speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kiv::test {
namespace {

// Runs a program found on PATH with exactly these arguments; true when it exits with 0.
bool runProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers refer to the caller's strings, which outlive the spawn. No shell is involved, so
  // spaces and quotes in an argument need no escaping.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A signal may interrupt the wait; only then is it repeated, so the child is still reaped.
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes, and
  // may be the first to report a full disk.
  return std::fclose(f) == 0 && written;
}

}  // namespace

std::string latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // The top two bits go into the lead byte and the low six into the second: 0xF1 (ñ) becomes
      // 0xC3 0xB1.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

std::string utf8ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // The reverse of the above: 0xC3 0xB1 gives 0xC0 | 0x31 = 0xF1. Lead bytes 0xC2 and 0xC3
      // cover exactly 0x80 to 0xFF.
      out.push_back(static_cast<char>(((c & 0x03U) << 6U) | (static_cast<unsigned char>(utf8[++i]) & 0x3FU)));
    } else {
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0U) == 0x80U) ++i;
      // Its continuation bytes skipped, a character outside ISO 8859-1 leaves one space, so the
      // words on either side stay apart.
      out.push_back(' ');
    }
  }
  return out;
}

bool synthesizeSpanish(const std::string& latin1Text, const std::string& path, const std::string& voice,
                       int wordsPerMinute) {
  const char* tmp = std::getenv("TMPDIR");
  std::string textPath = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivspeech-XXXXXX";
  // mkstemp creates the file and fills in the X's of textPath in place; writeText then reopens it
  // by name.
  const int fd = ::mkstemp(textPath.data());
  if (fd < 0) return false;
  ::close(fd);
  bool spoken = writeText(textPath, latin1ToUtf8(latin1Text));
  // -b 1: the text is UTF-8; -f: read it from the file, so that no word is taken for an option.
  spoken = spoken && runProgram({"espeak-ng", "-v", voice, "-s", std::to_string(wordsPerMinute), "-b", "1",
                                 "-w", path, "-f", textPath});
  ::unlink(textPath.c_str());
  return spoken;
}

bool speakInto(const std::string& spoolDir, const std::string& latin1Text, const std::string& voice,
               int wordsPerMinute, const std::string& fileName) {
  // Atomic, so that threads speaking at once get different default names.
  static std::atomic<int> counter{0};
  std::string name = fileName;
  if (name.empty()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "speech-%06d.wav", ++counter);
    name = buffer;
  }
  // A name that begins with "." is never picked up by the spool.
  const std::string temporary = spoolDir + "/." + name + ".tmp";
  const std::string target = spoolDir + "/" + name;
  if (!synthesizeSpanish(latin1Text, temporary, voice, wordsPerMinute)) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Both names lie in the same directory, so the rename is a single step on one file system; it
  // replaces an existing file of that name.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kiv::test
