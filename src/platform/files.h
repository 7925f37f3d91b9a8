#ifndef KIV_PLATFORM_FILES_H
#define KIV_PLATFORM_FILES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Files and directories. Every path is a library path (see paths.h) and is mapped here.
namespace kiv::platform {

struct FileAttributes {
  bool directory = false;
  bool symbolicLink = false;  // the path itself is a link (not followed)
  bool readOnly = false;      // this process may not write it
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;  // seconds since the epoch
};

struct DirectoryEntry {
  std::string name;  // as the file system spells it, without "." and ".."
  bool directory = false;
  bool symbolicLink = false;  // a link, whatever it points to; never reported as a directory
};

// False when nothing is at the path.
bool fileExists(const char* path);
bool isDirectory(const char* path);
bool fileAttributes(const char* path, FileAttributes* attributes);
// Seconds since the epoch, or -1 when nothing is at the path.
std::int64_t modificationTime(const char* path);

bool createDirectory(const char* path);  // true also when it already exists
bool removeDirectory(const char* path);  // an empty directory only
bool deleteFile(const char* path);       // a file or a link, never a directory
bool listDirectory(const char* path, std::vector<DirectoryEntry>* entries);

// fopen through the path mapping, of regular files only: a directory, a FIFO, a device or a
// link to one gives null (errno EINVAL) instead of a stream that blocks or never ends, and
// opening never waits for a FIFO's other end. The modes are fopen's.
std::FILE* openFile(const char* path, const char* mode);

// Whether openFile(path, "rb") would give a stream, for count paths, answers[i] for paths[i];
// asked without opening the files: something is at the path (links followed) and this
// process may read it. A fraction of the cost of opening and closing each: files of one
// directory are looked up from it, checks in a row run faster than checks spread between
// other work, and a long batch is shared among a few threads that end before the call does.
void opensForReading(const char* const* paths, std::size_t count, bool* answers);

// The most readWholeFile takes by default: far beyond any file the library reads whole (a
// profile, a statistics file, a descriptor), far below what would exhaust memory.
inline constexpr std::size_t kMaxWholeFileSize = std::size_t{64} << 20;

enum class ReadResult {
  Read,        // contents holds every byte
  Missing,     // nothing is at the path (or a directory on it is missing)
  Unreadable,  // something is there that cannot be read whole: not a regular file, no
               // permission, larger than maxSize, a read error, or no memory for it
};

// The whole regular file, at most maxSize bytes. Never blocks on a FIFO, never reads a
// device, never throws; contents is empty unless the result is Read.
ReadResult readRegularFile(const char* path, std::vector<unsigned char>* contents,
                           std::size_t maxSize = kMaxWholeFileSize);

// What readRegularFile would find at the path, asked without reading the file.
ReadResult regularFileState(const char* path, std::size_t maxSize = kMaxWholeFileSize);

// The same, true only for Read.
bool readWholeFile(const char* path, std::vector<unsigned char>* contents);

// Replaces the file's contents all at once: the bytes go to a temporary file in the same
// directory, which is renamed over the old file only when every byte is written. A failure
// at any step leaves the old file as it was and removes the temporary file.
bool replaceFile(const char* path, const void* data, std::size_t size);

}  // namespace kiv::platform

#endif
