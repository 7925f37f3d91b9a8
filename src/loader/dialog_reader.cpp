#include "loader/dialog_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace kiv::loader {
namespace {

enum class Encoding { Plain, Scrambled };

struct ReaderState {
  Encoding encoding = Encoding::Plain;
  std::FILE* plain = nullptr;      // the text stream (plain encoding)
  std::FILE* scrambled = nullptr;  // the untranslated stream (scrambled encoding)
  char versionText[kDialogVersionLength + 1] = "0.00.00.00";
};

ReaderState g_reader;

bool readLength(std::FILE* file, std::int32_t* length) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  *length = static_cast<std::int32_t>(value);
  return true;
}

void unscramble(char* bytes, int length) {
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(bytes[i] ^ kDialogScrambleKey);
}

// One line, as text mode reads it: a carriage return right before a newline is dropped.
int readPlainLine(std::FILE* file, char* buffer) {
  int stored = 0;
  bool readAny = false;
  while (stored < kDialogRecordMaxLength) {
    int c = getc_unlocked(file);
    if (c == EOF) break;
    readAny = true;
    if (c == '\r') {
      const int next = getc_unlocked(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, file);
      }
    }
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  if (!readAny || std::ferror(file) != 0) return -1;
  return (stored > 0 && buffer[stored - 1] == '\n') ? stored - 1 : stored;
}

int readScrambledRecord(std::FILE* file, char* buffer) {
  std::int32_t length = 0;
  if (!readLength(file, &length)) return -1;
  if (length < 0 || length > kDialogRecordMaxLength) return -1;
  if (std::fread(buffer, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length))
    return -1;
  unscramble(buffer, length);
  buffer[length] = '\0';
  return length;
}

void closeAll() {
  if (g_reader.plain != nullptr) std::fclose(g_reader.plain);
  if (g_reader.scrambled != nullptr) std::fclose(g_reader.scrambled);
  g_reader.plain = nullptr;
  g_reader.scrambled = nullptr;
}

}  // namespace

bool openDialogInput(const char* path) {
  closeAll();
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return false;

  std::int32_t length = 0;
  char version[kDialogVersionLength + 1];
  if (readLength(file, &length) && length == kDialogVersionLength &&
      std::fread(version, 1, kDialogVersionLength, file) == kDialogVersionLength) {
    unscramble(version, kDialogVersionLength);
    version[kDialogVersionLength] = '\0';
    std::memcpy(g_reader.versionText, version, sizeof version);
    g_reader.encoding = Encoding::Scrambled;
    g_reader.scrambled = file;
    return true;
  }

  // Not scrambled: read it again as text.
  std::fclose(file);
  file = platform::openFile(path, "rb");
  if (file == nullptr) return false;
  // Only the first eleven characters of the first line matter: a version record is exactly
  // ten long, a character record begins with "character".
  char start[kDialogVersionLength + 2] = {};
  int startLength = 0;
  bool lineEnded = false;
  while (startLength <= kDialogVersionLength) {
    int c = getc_unlocked(file);
    if (c == '\r') {
      const int next = getc_unlocked(file);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        ungetc(next, file);
    }
    if (c == EOF || c == '\n') {
      lineEnded = true;
      break;
    }
    start[startLength++] = static_cast<char>(c);
  }
  if (lineEnded && startLength == kDialogVersionLength) {
    std::memcpy(g_reader.versionText, start, kDialogVersionLength);
    g_reader.versionText[kDialogVersionLength] = '\0';
  } else if (startLength >= 9 && std::strncmp(start, "character", 9) == 0) {
    std::rewind(file);
    std::memcpy(g_reader.versionText, "0.00.00.00", kDialogVersionLength + 1);
  } else {
    std::fclose(file);
    return false;
  }
  g_reader.encoding = Encoding::Plain;
  g_reader.plain = file;
  return true;
}

int readDialogRecord(char* buffer) {
  if (buffer == nullptr) return -1;
  if (g_reader.encoding == Encoding::Scrambled) {
    if (g_reader.scrambled == nullptr) return -1;
    return readScrambledRecord(g_reader.scrambled, buffer);
  }
  if (g_reader.plain == nullptr) return -1;
  return readPlainLine(g_reader.plain, buffer);
}

bool closeDialogInput() {
  std::FILE*& file = g_reader.encoding == Encoding::Scrambled ? g_reader.scrambled : g_reader.plain;
  if (file == nullptr) return false;
  std::fclose(file);
  file = nullptr;
  return true;
}

const char* dialogVersionText() { return g_reader.versionText; }

bool dialogInputIsScrambled() { return g_reader.encoding == Encoding::Scrambled; }

}  // namespace kiv::loader
