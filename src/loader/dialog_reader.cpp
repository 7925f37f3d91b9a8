/*
 * Delivers a dialog file record by record from one of two encodings: length-prefixed records XORed
 * with a key, or plain text lines. Opening tries the scrambled form first, then reopens the file
 * as text, and takes the version record off the front if there is one. Reading then follows the
 * encoding found. The streams, the read-ahead chunk and the line counters are file-wide state, so
 * one input is open at a time and opening another closes it.
 */
#include "loader/dialog_reader.h"

#include <algorithm>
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
  int nextLine = 1;    // where the next record starts
  int recordLine = 0;  // where the record read last starts
  // Set when reading stopped on a read error or on a damaged scrambled record, not at a clean end.
  bool brokenOff = false;
};

ReaderState g_reader;

bool readLength(std::FILE* file, std::int32_t* length) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  // Lowest byte first, whatever the host's byte order: 0A 00 00 00 gives 10.
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  *length = static_cast<std::int32_t>(value);
  return true;
}

void unscramble(char* bytes, int length) {
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(bytes[i] ^ kDialogScrambleKey);
}

// The plain text file is read in chunks; a line is cut out of them with memchr.
constexpr std::size_t kChunkSize = 64 * 1024;

struct Chunk {
  unsigned char bytes[kChunkSize] = {};
  std::size_t position = 0;
  std::size_t length = 0;
};

// Outlives each call: bytes read beyond one line wait here for the next, so the stream's own
// position runs ahead of the records delivered.
Chunk g_chunk;

// The next byte without taking it, or EOF.
int peekByte(std::FILE* file) {
  if (g_chunk.position == g_chunk.length) {
    g_chunk.position = 0;
    g_chunk.length = std::fread(g_chunk.bytes, 1, kChunkSize, file);
    // Zero bytes mean the end or an error alike; readPlainLine tells them apart with ferror.
    if (g_chunk.length == 0) return EOF;
  }
  return g_chunk.bytes[g_chunk.position];
}

// One line, as text mode reads it: a carriage return right before a newline is dropped.
int readPlainLine(std::FILE* file, char* buffer) {
  std::size_t stored = 0;
  const auto capacity = static_cast<std::size_t>(kDialogRecordMaxLength);
  bool ended = false;
  // Goes round again when a line straddles two chunks, and stops early when the record is full.
  while (stored < capacity && !ended && peekByte(file) != EOF) {
    const unsigned char* from = g_chunk.bytes + g_chunk.position;
    const std::size_t available = std::min(g_chunk.length - g_chunk.position, capacity - stored);
    const void* newline = std::memchr(from, '\n', available);
    const std::size_t taken =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - from) + 1
                           : available;
    std::memcpy(buffer + stored, from, taken);
    stored += taken;
    g_chunk.position += taken;
    ended = newline != nullptr;
  }
  // After a read error the part of a line already stored is discarded too. An empty line has its
  // newline stored, so it is not taken for the end.
  if (stored == 0 || std::ferror(file) != 0) {
    buffer[0] = '\0';
    return -1;
  }
  // "ab\r\n" is stored as four characters, becomes "ab\n" and is returned with length 2.
  if (ended && stored >= 2 && buffer[stored - 2] == '\r') {
    buffer[stored - 2] = '\n';
    --stored;
  } else if (!ended && buffer[stored - 1] == '\r' && peekByte(file) == '\n') {
    // The record is full at a carriage return whose newline follows: the pair ends it.
    buffer[stored - 1] = '\n';
    // peekByte left the newline in the chunk; unless taken here it would come back as an empty
    // record.
    ++g_chunk.position;
    ended = true;
  }
  // With a full record this is index kDialogRecordMaxLength, so the buffer needs one byte more
  // than that.
  buffer[stored] = '\0';
  const int length = static_cast<int>(stored);
  // The newline is not counted but stays at buffer[length], where callers see whether the line
  // ended.
  return ended ? length - 1 : length;
}

int readScrambledRecord(std::FILE* file, char* buffer) {
  std::int32_t length = 0;
  unsigned char probe[4];
  // Read here and not through readLength, because the number of bytes got matters: none without an
  // error is the clean end, one to three a file cut off.
  const std::size_t got = std::fread(probe, 1, 4, file);
  if (got != 4) {
    g_reader.brokenOff = got != 0 || std::ferror(file) != 0;
    return -1;
  }
  length = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(probe[0]) | (static_cast<std::uint32_t>(probe[1]) << 8) |
      (static_cast<std::uint32_t>(probe[2]) << 16) | (static_cast<std::uint32_t>(probe[3]) << 24));
  // The length is checked before the read, which keeps it within the buffer. Length 0 passes and
  // gives an empty record.
  if (length < 0 || length > kDialogRecordMaxLength ||
      std::fread(buffer, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length)) {
    g_reader.brokenOff = true;
    return -1;
  }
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
  // Drops what the previous file left in the chunk, which would otherwise be delivered as this
  // file's first records.
  g_chunk.position = 0;
  g_chunk.length = 0;
  g_reader.nextLine = 1;
  g_reader.recordLine = 0;
  g_reader.brokenOff = false;
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return false;

  std::int32_t length = 0;
  char version[kDialogVersionLength + 1];
  // Text fails this test: a file starting with "char" would give a length of about 1.9 billion.
  if (readLength(file, &length) && length == kDialogVersionLength &&
      std::fread(version, 1, kDialogVersionLength, file) == kDialogVersionLength) {
    unscramble(version, kDialogVersionLength);
    version[kDialogVersionLength] = '\0';
    std::memcpy(g_reader.versionText, version, sizeof version);
    g_reader.encoding = Encoding::Scrambled;
    g_reader.scrambled = file;
    g_reader.nextLine = 2;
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
  // Reads up to one character more than a version has, so that a longer first line is not mistaken
  // for a version.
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
      // The end of the file also ends the line, so a file holding just a version opens and then
      // yields no records.
      lineEnded = true;
      break;
    }
    start[startLength++] = static_cast<char>(c);
  }
  if (lineEnded && startLength == kDialogVersionLength) {
    std::memcpy(g_reader.versionText, start, kDialogVersionLength);
    g_reader.versionText[kDialogVersionLength] = '\0';
    // The stream now stands right after the version line, where readPlainLine starts its first
    // chunk.
    g_reader.nextLine = 2;
  } else if (startLength >= 9 && std::strncmp(start, "character", 9) == 0) {
    // The line tested is itself a record, so it must be read again from the start.
    std::rewind(file);
    // Puts the default back, as an earlier file may have left its version here.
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
    const int length = readScrambledRecord(g_reader.scrambled, buffer);
    // Counts records, as this encoding has no lines; a failed read leaves both numbers alone.
    if (length >= 0) g_reader.recordLine = g_reader.nextLine++;
    return length;
  }
  if (g_reader.plain == nullptr) return -1;
  const int length = readPlainLine(g_reader.plain, buffer);
  if (length < 0) {
    g_reader.brokenOff = std::ferror(g_reader.plain) != 0;
    return -1;
  }
  g_reader.recordLine = g_reader.nextLine;
  // A line longer than a record goes on in the next record, on the same line.
  if (buffer[length] == '\n') ++g_reader.nextLine;
  return length;
}

bool closeDialogInput() {
  // A reference, so that clearing it below clears the reader's own pointer and a second close
  // returns false.
  std::FILE*& file = g_reader.encoding == Encoding::Scrambled ? g_reader.scrambled : g_reader.plain;
  if (file == nullptr) return false;
  std::fclose(file);
  file = nullptr;
  return true;
}

// Points into the reader's state: the text changes when a later file is opened, so copy it to keep
// it.
const char* dialogVersionText() { return g_reader.versionText; }

bool dialogInputIsScrambled() { return g_reader.encoding == Encoding::Scrambled; }

int dialogRecordLine() { return g_reader.recordLine; }

// Closing leaves this as it was, so it can be asked after the last record; the next open clears
// it.
bool dialogInputBrokenOff() { return g_reader.brokenOff; }

}  // namespace kiv::loader
