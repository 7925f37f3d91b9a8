/*
 * Looks after the directories below kProfilesDirectory: it vets profile names, lists and deletes
 * directories, and builds the path for a profile's statistics files. Names found on disk pass
 * through libraryNameOf, which turns UTF-8 into the library's one-byte characters; entries it
 * cannot turn are skipped by the listings and by deletion alike. Symbolic links are not descended
 * into when deleting, are left out of the subdirectory lists, and make buildStatisticsPath fail
 * when one stands in the profile's part of the path.
 */
#include "learner/profile_tree.h"

#include <cstdint>
#include <cstring>

#include "frame/kiv_state.h"
#include "kivApi/learner.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kiv::learner {
namespace {

// Deep enough for any tree the library writes; a deeper one is not walked further.
constexpr int kMaxTreeDepth = 64;

// Empties dir but does not remove it; the caller one level up does that once the contents are
// gone. Entries without a library name stay, as do directories met at depth kMaxTreeDepth.
void deleteTree(const std::string& dir, int depth) {
  std::vector<platform::DirectoryEntry> entries;
  if (!platform::listDirectory(dir.c_str(), &entries)) return;
  for (const platform::DirectoryEntry& entry : entries) {
    std::string name;
    if (!libraryNameOf(entry.name, &name)) continue;
    std::string path = dir;
    path += '/';
    path += name;
    // A link to a directory takes this branch too, so the walk does not go on into the tree it
    // points to.
    if (entry.symbolicLink || !entry.directory) {
      platform::deleteFile(path.c_str());
    } else if (depth < kMaxTreeDepth) {
      deleteTree(path, depth + 1);
      platform::removeDirectory(path.c_str());
    }
  }
}

}  // namespace

// Accepts a name only if it can stand as a single path component, since it is joined into paths as
// it is.
bool isProfileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  const std::size_t length = std::strlen(name);
  if (length > kMaxProfileNameLength) return false;
  // Refuses ".." anywhere, so "a..b" fails as well.
  if (std::strcmp(name, ".") == 0 || std::strstr(name, "..") != nullptr) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    // Where char is signed, a byte such as 0xE9 would be negative and fall below 0x20; the cast
    // keeps accented letters allowed.
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

namespace {

// Folds A to Z only; bytes from 0x80 up must match exactly.
bool equalIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a;
    char y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

}  // namespace

// Files and links count as well as directories, because the entry's kind is not looked at. When
// the directory cannot be listed, no name is taken.
bool profileNameTaken(const char* name) {
  if (name == nullptr) return false;
  std::vector<platform::DirectoryEntry> entries;
  if (!platform::listDirectory(kProfilesDirectory, &entries)) return false;
  std::string entryName;
  for (const platform::DirectoryEntry& entry : entries) {
    if (libraryNameOf(entry.name, &entryName) && equalIgnoringCase(entryName.c_str(), name)) return true;
  }
  return false;
}

// On false, name holds the part converted so far and is not to be used.
bool libraryNameOf(const std::string& nativeName, std::string* name) {
  name->clear();
  for (std::size_t i = 0; i < nativeName.size(); ++i) {
    const auto c = static_cast<unsigned char>(nativeName[i]);
    // The library's paths use the backslash as a separator, so a name holding one would read as
    // two components.
    if (c == '\\') return false;
    if (c < 0x80) {
      name->push_back(static_cast<char>(c));
      continue;
    }
    // Two-byte UTF-8 sequences reach U+07FF; the library's texts stop at U+00FF.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < nativeName.size()) {
      const auto next = static_cast<unsigned char>(nativeName[i + 1]);
      if ((next & 0xC0) == 0x80) {
        // The lead byte gives the top two bits and the next byte the low six: 0xC3 0xA9 becomes
        // 0xC0 | 0x29 = 0xE9.
        name->push_back(static_cast<char>(((c & 0x1F) << 6) | (next & 0x3F)));
        ++i;
        continue;
      }
    }
    return false;
  }
  return true;
}

// False means the directory could not be listed; one without subdirectories gives true and an
// empty list.
bool listSubdirectoryNames(const char* dir, std::vector<std::string>* names) {
  names->clear();
  std::vector<platform::DirectoryEntry> entries;
  if (!platform::listDirectory(dir, &entries)) return false;
  for (const platform::DirectoryEntry& entry : entries) {
    std::string name;
    if (!entry.directory || entry.symbolicLink || !libraryNameOf(entry.name, &name)) continue;
    // The colon separates the names in listSubdirectories, so a name holding one would come apart
    // there.
    if (name.find(':') != std::string::npos) continue;
    names->push_back(std::move(name));
  }
  return true;
}

// Appends to the text already in list, which must therefore be set up by the caller, if only as an
// empty string. Each name is followed by ":", the last one too.
bool listSubdirectories(const char* dir, char* list, std::size_t capacity) {
  if (list == nullptr || capacity == 0) return false;
  std::vector<std::string> names;
  if (!listSubdirectoryNames(dir, &names)) return false;
  std::size_t used = ::strnlen(list, capacity);
  if (used == capacity) return true;  // not a terminated text: nothing more fits
  for (const std::string& name : names) {
    // The 2 is for ":" and the terminator. With capacity 10 and "abc:" in place, "defg" needs 4 +
    // 4 + 2 = 10 and fits, while "defgh" ends the list. The result is still true then.
    if (used + name.size() + 2 > capacity) break;
    std::memcpy(list + used, name.data(), name.size());
    used += name.size();
    list[used++] = ':';
    list[used] = '\0';
  }
  return true;
}

void deleteDirectoryTree(const char* dir) {
  if (dir == nullptr) return;
  deleteTree(dir, 0);
}

// Looks at the directories in path, not at its last component, and answers false for a path
// outside the profiles directory.
bool leadsThroughLink(const char* path) {
  if (path == nullptr) return false;
  // Compared as the file system sees them, "./" in front or not.
  const auto mapped = [](const std::string& library) {
    std::string native = platform::nativePath(library.c_str());
    while (native.rfind("./", 0) == 0) native.erase(0, 2);
    return native;
  };
  const std::string profiles = mapped(kProfilesDirectory);
  const std::string text = path;
  if (mapped(text).compare(0, profiles.size(), profiles) != 0) return false;
  // Each directory from the profile's own down to the file's.
  for (std::size_t separator = text.find_first_of("/\\"); separator != std::string::npos;
       separator = text.find_first_of("/\\", separator + 1)) {
    const std::string directory = text.substr(0, separator);
    // kProfilesDirectory ends in a separator, as names are appended straight to it. The same
    // directory cut before its separator is thus shorter and skipped, and the profile's own is the
    // first one examined.
    if (mapped(directory).size() < profiles.size()) continue;  // the profiles directory or above
    platform::FileAttributes attributes;
    if (platform::fileAttributes(directory.c_str(), &attributes) && attributes.symbolicLink) return true;
  }
  return false;
}

void createProfilesDirectory() {
  // Outermost first, since each directory needs its parent to exist.
  platform::createDirectory(".\\Vorlant");
  platform::createDirectory(".\\Vorlant\\data");
  platform::createDirectory(kProfilesDirectory);
}

namespace {

// The directories of the statistics path, outermost first; the last one is the path itself.
bool statisticsDirectories(const char* sub, std::size_t limit, std::string directories[3]) {
  const KivProfile* profile = KivGetCurrentProfile();
  if (profile == nullptr || sub == nullptr) return false;
  // Only names that are one path component ever lead to a directory; no mission at all
  // puts the files in the statistics directory itself.
  if (!isProfileName(profile->getName())) return false;
  const char* mission = state().currentMission;
  if (mission[0] != '\0' && !platform::isPathComponent(mission, KivState::kMissionSize - 1)) return false;
  // sub has to bring its own closing separator for the mission to become a directory below it:
  // "x/" and "m" give "x/m". Without a mission the last two entries are equal.
  directories[0] = std::string(kProfilesDirectory) + profile->getName() + "/";
  directories[1] = directories[0] + sub;
  directories[2] = directories[1] + state().currentMission;
  // The 1 is the "/" added at the end, and the strict comparison leaves room for the terminator: a
  // limit of 20 allows 18 characters here.
  return directories[2].size() + 1 < limit;
}

// Names and length are checked before anything is created, so a refusal on those grounds leaves
// the disk untouched. A refusal because of a link comes later and leaves the directories made up
// to then.
bool buildStatisticsPath(std::string* out, const char* sub, std::size_t limit) {
  std::string directories[3];
  if (out == nullptr || !statisticsDirectories(sub, limit, directories)) return false;
  createProfilesDirectory();
  for (const std::string& directory : directories) {
    platform::createDirectory(directory.c_str());
    // A link in the profile's tree could lead its files anywhere: nothing is written
    // through one, as nothing is loaded or deleted through one.
    platform::FileAttributes attributes;
    // Checked right after each level, before the next one is created, so that no directory is made
    // on the far side of a link.
    if (platform::fileAttributes(directory.c_str(), &attributes) && attributes.symbolicLink) return false;
  }
  *out = directories[2] + "/";
  return true;
}

}  // namespace

bool buildStatisticsPath(std::string* out, const char* sub) {
  // SIZE_MAX lifts the length limit, as the string grows to whatever is needed.
  return buildStatisticsPath(out, sub, SIZE_MAX);
}

bool buildStatisticsPath(char* out, std::size_t outSize, const char* sub) {
  std::string path;
  if (out == nullptr || !buildStatisticsPath(&path, sub, outSize)) return false;
  // Fits with its terminator because outSize was passed on as the limit; on failure out is left
  // unchanged.
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace kiv::learner
