#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kiv::platform {
namespace {

// A directory opened only to look up names from it; where the system lacks such a mode, a
// directory that cannot be read is left to whole paths.
#ifdef O_PATH
constexpr int kLookupOnly = O_PATH;
#else
constexpr int kLookupOnly = O_RDONLY;
#endif

// Writes what the injected budget allows; false with errno ENOSPC once it runs out.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  std::size_t allowed = size;
  const long budget = faults::writeBudget();
  if (budget >= 0) {
    allowed = std::min(size, static_cast<std::size_t>(budget));
    faults::setWriteBudget(budget - static_cast<long>(allowed));
  }
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(fd, data + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (allowed < size) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// Whether the file at path (native, relative to the directory dirfd) opens for reading. Read
// access for the effective ids is what opening for reading checks.
bool readableAt(int dirfd, const char* path) {
  if (::faccessat(dirfd, path, R_OK, AT_EACCESS) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ELOOP || errno == ENAMETOOLONG) {
    return false;
  }
  // A system that cannot answer that question (an old kernel, a call filter) opens the file.
  const int fd = ::openat(dirfd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool fileExists(const char* path) {
  struct stat st {};
  return path != nullptr && ::lstat(nativePath(path).c_str(), &st) == 0;
}

bool isDirectory(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileAttributes(const char* path, FileAttributes* attributes) {
  if (path == nullptr || attributes == nullptr) return false;
  std::string native = nativePath(path);
  // "dir/" would name what a link at dir points to.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) return false;
  attributes->symbolicLink = S_ISLNK(st.st_mode);
  if (attributes->symbolicLink) {
    struct stat target {};
    if (::stat(native.c_str(), &target) == 0) st = target;
  }
  attributes->directory = S_ISDIR(st.st_mode);
  attributes->readOnly = ::access(native.c_str(), W_OK) != 0;
  attributes->size = static_cast<std::uint64_t>(st.st_size);
  attributes->modifiedSeconds = static_cast<std::int64_t>(st.st_mtime);
  return true;
}

std::int64_t modificationTime(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(nativePath(path).c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtime);
}

bool createDirectory(const char* path) {
  if (path == nullptr) return false;
  if (faults::consumeDirectoryFailure()) {
    errno = EACCES;
    return false;
  }
  std::string native = nativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (::mkdir(native.c_str(), 0777) == 0) return true;
  return errno == EEXIST && isDirectory(path);
}

bool removeDirectory(const char* path) { return path != nullptr && ::rmdir(nativePath(path).c_str()) == 0; }

bool deleteFile(const char* path) {
  if (path == nullptr) return false;
  const std::string native = nativePath(path);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(native.c_str()) == 0;
}

bool listDirectory(const char* path, std::vector<DirectoryEntry>* entries) {
  if (path == nullptr || entries == nullptr) return false;
  entries->clear();
  const std::string native = nativePath(path);
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    DirectoryEntry item;
    item.name = entry->d_name;
    // The entry's own type spares a system call per entry where the file system gives it.
    if (entry->d_type != DT_UNKNOWN) {
      item.symbolicLink = entry->d_type == DT_LNK;
      item.directory = entry->d_type == DT_DIR;
    } else if (struct stat st{}; ::lstat((native + "/" + item.name).c_str(), &st) == 0) {
      item.symbolicLink = S_ISLNK(st.st_mode);
      item.directory = S_ISDIR(st.st_mode);
    }
    entries->push_back(std::move(item));
  }
  ::closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return true;
}

namespace {

// open(2) flags for an fopen mode; false for a mode fopen would refuse.
bool openFlagsOf(const char* mode, int* flags) {
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      *flags = update ? O_RDWR : O_RDONLY;
      return true;
    case 'w':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      return true;
    case 'a':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      return true;
    default:
      return false;
  }
}

// A descriptor of the regular file at the native path, or -1. Opened without waiting (a FIFO
// would block the open until its other end came), then checked, then made blocking again.
int openRegular(const std::string& native, int flags) {
  const int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::FILE* openFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  int flags = 0;
  if (!openFlagsOf(mode, &flags)) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = openRegular(nativePath(path), flags);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr) ::close(fd);
  return stream;
}

namespace {

// Paths [begin, end) of the batch, with a directory opened once for the files it holds.
void checkReadable(const char* const* paths, std::size_t begin, std::size_t end, bool* answers) {
  // Paths come mostly in a few directories, often one after the other.
  std::vector<std::pair<std::string, int>> directories;
  std::size_t last = 0;
  std::string native;
  for (std::size_t i = begin; i < end; ++i) {
    if (paths[i] == nullptr) {
      answers[i] = false;
      continue;
    }
    nativePath(paths[i], &native);
    const std::size_t slash = native.find_last_of('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
    // A name the directory cannot be asked for ("dir/", "dir/.", "dir/..") takes the whole path.
    if (slash == std::string::npos || name.empty() || name == "." || name == "..") {
      answers[i] = readableAt(AT_FDCWD, native.c_str());
      continue;
    }
    const std::string_view directory = std::string_view(native).substr(0, slash == 0 ? 1 : slash);
    if (last >= directories.size() || directories[last].first != directory) {
      last = 0;
      while (last < directories.size() && directories[last].first != directory) ++last;
      if (last == directories.size()) {
        // A directory that cannot be opened as a place to look from leaves its files to be
        // asked for by their whole paths.
        const std::string path(directory);
        directories.emplace_back(path, ::open(path.c_str(), kLookupOnly | O_DIRECTORY | O_CLOEXEC));
      }
    }
    const int fd = directories[last].second;
    answers[i] = fd >= 0 ? readableAt(fd, native.c_str() + slash + 1) : readableAt(AT_FDCWD, native.c_str());
  }
  for (const auto& directory : directories) {
    if (directory.second >= 0) ::close(directory.second);
  }
}

// The cores this process may run on: a process held to one core gains nothing from more
// threads, only their start and the switches between them.
std::size_t usableCores() {
#ifdef CPU_COUNT
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

// Each check is a system call that waits mostly on the kernel's own work, and the checks are
// independent: a long batch is shared among a few threads, each taking a run of paths, as
// tools that look at many files at once do. The answers are the same either way.
void opensForReading(const char* const* paths, std::size_t count, bool* answers) {
  if (paths == nullptr || answers == nullptr) return;
  constexpr std::size_t kPathsPerThread = 256;
  constexpr std::size_t kMostThreads = 4;
  const std::size_t cores = usableCores();
  const std::size_t shares =
      std::min({kMostThreads, cores, std::max<std::size_t>(1, count / kPathsPerThread)});
  std::vector<std::thread> helpers;
  std::size_t begin = 0;
  for (std::size_t share = 1; share < shares; ++share) {
    const std::size_t end = count * share / shares;
    try {
      helpers.emplace_back(checkReadable, paths, begin, end, answers);
    } catch (const std::system_error&) {
      checkReadable(paths, begin, end, answers);  // no thread to be had: checked here instead
    }
    begin = end;
  }
  checkReadable(paths, begin, count, answers);
  for (std::thread& helper : helpers) helper.join();
}

ReadResult readRegularFile(const char* path, std::vector<unsigned char>* contents, std::size_t maxSize) {
  if (contents == nullptr) return ReadResult::Unreadable;
  contents->clear();
  if (path == nullptr) return ReadResult::Missing;
  const int fd = openRegular(nativePath(path), O_RDONLY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
  struct stat st {};
  ReadResult result = ReadResult::Read;
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > maxSize) {
    result = ReadResult::Unreadable;
  } else {
    try {
      contents->resize(static_cast<std::size_t>(st.st_size));
      // A file that grows while it is read is taken as far as maxSize; one byte further
      // tells that it went beyond.
      std::size_t done = 0;
      for (;;) {
        if (done == contents->size()) {
          if (done > maxSize) break;
          contents->resize(std::min(done + 65536, maxSize + 1));
        }
        const ssize_t n = ::read(fd, contents->data() + done, contents->size() - done);
        if (n < 0) {
          if (errno == EINTR) continue;
          result = ReadResult::Unreadable;
          break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
      }
      contents->resize(done);
      if (done > maxSize) result = ReadResult::Unreadable;
    } catch (const std::bad_alloc&) {
      result = ReadResult::Unreadable;
    }
  }
  ::close(fd);
  if (result != ReadResult::Read) {
    contents->clear();
    contents->shrink_to_fit();
  }
  return result;
}

ReadResult regularFileState(const char* path, std::size_t maxSize) {
  if (path == nullptr) return ReadResult::Missing;
  const int fd = openRegular(nativePath(path), O_RDONLY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
  struct stat st {};
  const bool fits = ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= maxSize;
  ::close(fd);
  return fits ? ReadResult::Read : ReadResult::Unreadable;
}

bool readWholeFile(const char* path, std::vector<unsigned char>* contents) {
  return readRegularFile(path, contents) == ReadResult::Read;
}

bool replaceFile(const char* path, const void* data, std::size_t size) {
  if (path == nullptr || (data == nullptr && size != 0)) return false;
  const std::string native = nativePath(path);
  // The temporary is created with 0666 so the kernel applies the umask to it, as to any new
  // file; reading the umask would mean setting it, a race with threads creating files.
  std::string temporary;
  int fd = -1;
  std::random_device random;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "/.kiv-%08x%08x", random(), random());
    temporary = directoryOf(native) + name;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(native.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  const bool written = writeAll(fd, static_cast<const unsigned char*>(data), size);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), native.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return false;
  }
  return true;
}

}  // namespace kiv::platform

#endif
