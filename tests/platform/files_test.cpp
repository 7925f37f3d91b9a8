/*
 * Exercises the file layer on real files in the working directory: making, listing and removing
 * directories, reading whole files, and replacing a file's contents. Many paths go in with
 * backslashes while the outcome is checked through native paths, so the translation is covered
 * too. The replacement tests hold it to one rule: a failed rewrite leaves the old contents whole.
 * Injected faults are shared state that lasts until used up or reset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace {

using namespace kiv::platform;
using kiv::test::readFile;
using kiv::test::writeFile;

TEST(Files, DirectoriesAreMadeListedAndRemovedThroughLibraryPaths) {
  ASSERT_TRUE(createDirectory(".\\a"));
  ASSERT_TRUE(createDirectory(".\\a\\b\\"));
  EXPECT_TRUE(createDirectory(".\\a\\b")) << "an existing directory counts as made";
  writeFile("a/file.txt", "x");
  // The link's target is relative to the link's own directory, so "b" means a/b.
  ASSERT_EQ(::symlink("b", "a/link"), 0);

  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(listDirectory(".\\a\\", &entries));
  // The entries are expected sorted by name and without "." and "..", which is why they can be
  // checked by index.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_TRUE(entries[0].directory);
  EXPECT_EQ(entries[1].name, "file.txt");
  EXPECT_FALSE(entries[1].directory);
  EXPECT_EQ(entries[2].name, "link");
  EXPECT_TRUE(entries[2].symbolicLink);
  EXPECT_FALSE(entries[2].directory) << "a link to a directory is not walked into";

  EXPECT_FALSE(removeDirectory(".\\a")) << "not empty";
  EXPECT_FALSE(deleteFile(".\\a\\b")) << "deleteFile never removes a directory";
  EXPECT_TRUE(deleteFile(".\\a\\link"));
  EXPECT_TRUE(isDirectory(".\\a\\b")) << "deleting a link leaves its target";
  EXPECT_TRUE(deleteFile(".\\a\\file.txt"));
  EXPECT_TRUE(removeDirectory(".\\a\\b"));
  EXPECT_TRUE(removeDirectory(".\\a"));
  EXPECT_FALSE(fileExists(".\\a"));
  EXPECT_FALSE(listDirectory(".\\a", &entries));
}

TEST(Files, AttributesAndModificationTime) {
  writeFile("f.bin", "12345");
  FileAttributes attributes;
  ASSERT_TRUE(fileAttributes(".\\f.bin", &attributes));
  EXPECT_EQ(attributes.size, 5u);
  EXPECT_FALSE(attributes.directory);
  EXPECT_GT(modificationTime("f.bin"), 1600000000);
  // A missing file is reported as -1 rather than as a time.
  EXPECT_EQ(modificationTime("missing"), -1);
  EXPECT_FALSE(fileAttributes("missing", &attributes));
}

TEST(Files, ReadWholeFileReturnsEveryByte) {
  // The explicit length of 6 is needed because a string made from the literal alone would stop at
  // the zero byte. The "\r\n" pair shows that line ends are not converted.
  const std::string bytes("a\0b\r\nc", 6);
  writeFile("d.bin", bytes);
  std::vector<unsigned char> contents;
  ASSERT_TRUE(readWholeFile(".\\d.bin", &contents));
  EXPECT_EQ(std::string(contents.begin(), contents.end()), bytes);
  EXPECT_FALSE(readWholeFile("none", &contents));
}

// Files that are not regular files: a FIFO would block the open until a writer came, a device
// would be read without end, a directory gives no bytes. Each is refused at once.
TEST(Files, OnlyRegularFilesAreOpened) {
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  // Links are followed and their target decides: zero.stat and fifo-link are refused, while
  // plain-link opens like the file it names.
  ASSERT_EQ(::symlink("/dev/zero", "zero.stat"), 0);
  ASSERT_EQ(::symlink("fifo", "fifo-link"), 0);
  ASSERT_TRUE(createDirectory("dir"));
  writeFile("plain.txt", "ok");
  ASSERT_EQ(::symlink("plain.txt", "plain-link"), 0);

  struct Case {
    const char* path;
    bool opens;
    ReadResult read;
  };
  // A path below a directory that does not exist counts as Missing, not as Unreadable, so a caller
  // can tell an absent file from one it must not read.
  const Case cases[] = {
      {".\\fifo", false, ReadResult::Unreadable},   {"zero.stat", false, ReadResult::Unreadable},
      {"fifo-link", false, ReadResult::Unreadable}, {"dir", false, ReadResult::Unreadable},
      {"missing", false, ReadResult::Missing},      {"dir\\missing\\x", false, ReadResult::Missing},
      {"plain.txt", true, ReadResult::Read},        {"plain-link", true, ReadResult::Read},
  };
  for (const Case& c : cases) {
    // Writing is tried only where it cannot make or empty a file.
    const bool writable = c.read == ReadResult::Unreadable;
    for (const char* mode : {"rb", "r", "r+b", "ab", "wb"}) {
      // On the path "missing", "ab" or "wb" would create the file and break the Missing checks
      // that follow; on plain.txt, "wb" would empty it. "r+b" does neither, so it runs for each
      // path.
      if (mode[0] != 'r' && !writable) continue;
      std::FILE* stream = openFile(c.path, mode);
      EXPECT_EQ(stream != nullptr, c.opens) << c.path << " " << mode;
      if (stream != nullptr) std::fclose(stream);
    }
    // Starting with three bytes proves that a refused read clears what the vector held.
    std::vector<unsigned char> contents{1, 2, 3};
    EXPECT_EQ(regularFileState(c.path), c.read) << c.path;
    EXPECT_EQ(readRegularFile(c.path, &contents), c.read) << c.path;
    EXPECT_EQ(readWholeFile(c.path, &contents), c.read == ReadResult::Read) << c.path;
    if (c.read != ReadResult::Read) {
      EXPECT_TRUE(contents.empty()) << c.path;
    }
  }
  EXPECT_FALSE(openFile("plain.txt", "x")) << "not a mode fopen knows";
}

TEST(Files, AFileLargerThanTheLimitIsNotRead) {
  writeFile("big.bin", std::string(1000, 'x'));
  std::vector<unsigned char> contents;
  // The limit is inclusive: 1000 bytes are refused at 999 and read at 1000.
  EXPECT_EQ(readRegularFile("big.bin", &contents, 999), ReadResult::Unreadable);
  EXPECT_EQ(regularFileState("big.bin", 999), ReadResult::Unreadable);
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(readRegularFile("big.bin", &contents, 1000), ReadResult::Read);
  EXPECT_EQ(contents.size(), 1000u);
}

TEST(ReplaceFile, WritesNewContentsAndKeepsPermissions) {
  writeFile("s.stat", "old");
  ::chmod("s.stat", 0640);
  ASSERT_TRUE(replaceFile(".\\s.stat", "new contents", 12));
  EXPECT_EQ(readFile("s.stat"), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat("s.stat", &st), 0);
  // The mask drops the file type bits. Mode 0640 was set by hand, so finding it again shows that
  // the new contents took over the old file's permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Replacing a file that does not exist creates it, even with no contents.
  ASSERT_TRUE(replaceFile("fresh.stat", "", 0));
  EXPECT_TRUE(kiv::test::exists("fresh.stat"));
}

// The process umask as /proc shows it, read without setting it.
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The value after the label is octal, so it is parsed in base 8; std::stoul skips the white
    // space before it.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  // No umask can have this value, since umask keeps only the 0777 bits, so it marks "not found".
  return 07777;
}

TEST(ReplaceFile, ANewFileTakesTheUmaskWhichStaysAsItWas) {
  struct Case {
    mode_t umask;
    mode_t expected;
  };
  // A new file gets 0666 without the bits of the umask: 0666 & ~027 = 0640.
  for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}}) {
    ::umask(c.umask);
    // The name differs per case, because a file that already existed would keep its permissions
    // instead of taking the new umask. The number is decimal: 022 gives new18.stat.
    const std::string name = "new" + std::to_string(c.umask) + ".stat";
    ASSERT_TRUE(replaceFile(name.c_str(), "x", 1));
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected) << "umask " << std::oct << c.umask;
  }
  // If the umask could not be read, the watcher below would take 07777 for a change and fail for
  // the wrong reason.
  ASSERT_NE(currentUmask(), 07777u) << "/proc/self/status shows no umask";
  // Another thread creating files meanwhile must never see the umask cleared.
  std::atomic<bool> done{false};
  std::atomic<bool> cleared{false};
  // The umask belongs to the whole process, so this thread sees any change the replacing thread
  // makes. It expects 077, left by the last case above.
  std::thread watcher([&] {
    while (!done.load()) {
      if (currentUmask() != 077) cleared = true;
    }
  });
  // Many new files in a row give the watcher many chances to catch a short change.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(replaceFile(("w" + std::to_string(i)).c_str(), "x", 1));
  done = true;
  watcher.join();
  EXPECT_FALSE(cleared.load());
  EXPECT_EQ(currentUmask(), 077u);
}

TEST(ReplaceFile, AFullDiskLeavesTheOldFileWholeAndNoTemporaryBehind) {
  createDirectory("dir");
  writeFile("dir/s.stat", "the learner's scores");
  // Four bytes are fewer than the 25 to be written, so the write breaks off partway.
  faults::setWriteBudget(4);
  EXPECT_FALSE(replaceFile("dir\\s.stat", "a much longer replacement", 25));
  faults::reset();
  EXPECT_EQ(readFile("dir/s.stat"), "the learner's scores");
  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(listDirectory("dir", &entries));
  // Only s.stat itself may be listed; a second entry would be a leftover temporary.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(replaceFile("dir\\s.stat", "retry", 5)) << "a later retry succeeds";
  EXPECT_EQ(readFile("dir/s.stat"), "retry");
}

// The missing directory is not created on the way; the replacement just fails.
TEST(ReplaceFile, FailsInAMissingDirectory) { EXPECT_FALSE(replaceFile("nowhere\\s.stat", "x", 1)); }

TEST(Faults, DirectoryCreationFailsAsManyTimesAsAsked) {
  // The count is used up by the first call, so the second succeeds without a reset.
  faults::failDirectoryCreations(1);
  EXPECT_FALSE(createDirectory("x"));
  EXPECT_TRUE(createDirectory("x"));
}

}  // namespace
