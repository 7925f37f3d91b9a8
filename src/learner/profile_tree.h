#ifndef KIV_LEARNER_PROFILE_TREE_H
#define KIV_LEARNER_PROFILE_TREE_H

#include <cstddef>
#include <string>
#include <vector>

// The profile directory tree:
//   ".\Vorlant\data\profiles\" P                      a profile's directory
//   ... P "/profile.dat"                              its profile file
//   ... P "/" "/statistics/" M "/"                    its statistics for mission M
namespace kiv::learner {

inline constexpr const char* kProfilesDirectory = ".\\Vorlant\\data\\profiles\\";
inline constexpr const char* kStatisticsSubdirectory = "/statistics/";
inline constexpr std::size_t kMaxProfileNameLength = 63;

// A name that is one path component: 1 to 63 characters, no "/", "\", ":", "..", no control
// characters, and not ".".
bool isProfileName(const char* name);

// Whether something under the profiles directory has this name up to the case of A to Z:
// where the file system folds case, that is the same directory.
bool profileNameTaken(const char* name);

// The directory entry name the file system reports, as a library text (ISO 8859-1). False
// for a name the library's paths cannot spell: one with "\" (which the library's paths read
// as a separator) or with characters beyond ISO 8859-1.
bool libraryNameOf(const std::string& nativeName, std::string* name);

// The names of dir's subdirectories in listing order; symbolic links are not listed, nor are
// names holding ":" (the list separator of listSubdirectories). False when dir cannot be read.
bool listSubdirectoryNames(const char* dir, std::vector<std::string>* names);

// The same as one text, each name followed by ":", in a buffer of capacity bytes; the first
// name that does not fit ends the list. False (and list unchanged) when dir cannot be read.
bool listSubdirectories(const char* dir, char* list, std::size_t capacity);

// Deletes everything inside dir, depth first. A symbolic link is removed itself, never
// followed. Failures are passed over.
void deleteDirectoryTree(const char* dir);

// The current profile's statistics directory for the current mission, every directory on it
// created, ending in "/"; callers append a file name. False (nothing created) without a
// current profile, when the path does not fit in outSize bytes, and when a directory on it
// from the profile's own down is a symbolic link.
bool buildStatisticsPath(std::string* out, const char* sub);
bool buildStatisticsPath(char* out, std::size_t outSize, const char* sub);

// Whether a directory on path below the profiles directory is a symbolic link (a path
// outside the profiles directory has none of its own to check).
bool leadsThroughLink(const char* path);

// Creates the profiles directory and the directories above it; failures are passed over.
void createProfilesDirectory();

}  // namespace kiv::learner

#endif
