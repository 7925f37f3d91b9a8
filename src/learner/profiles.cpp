#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "kivApi/learner.h"
#include "learner/profile_file.h"
#include "learner/profile_tree.h"
#include "platform/files.h"

using kiv::learner::isProfileName;
using kiv::learner::kProfilesDirectory;

namespace {

void loadProfiles() {
  std::vector<std::string> directories;
  if (!kiv::learner::listSubdirectoryNames(kProfilesDirectory, &directories)) return;
  KivProfileTable& table = kiv::state().profileTable;
  for (const std::string& directory : directories) {
    const std::string path = std::string(kProfilesDirectory) + "/" + directory + "/profile.dat";
    std::vector<unsigned char> bytes;
    if (!kiv::platform::readWholeFile(path.c_str(), &bytes)) continue;
    auto profile = std::make_unique<KivProfile>();
    const bool named = kiv::learner::readProfileFile(bytes.data(), bytes.size(), profile.get());
    // The first profile of a name keeps its place and values; a name that is not one path
    // component could lead its statistics out of the profile tree and is not loaded.
    if (named && isProfileName(profile->getName()) && table.Lookup(profile->getName()) == nullptr &&
        table.Add(profile->getName(), profile.get(), true)) {
      (void)profile.release();  // the table's now, for as long as the library is loaded
    }
  }
}

bool saveProfile(const char* name, const char* sex, const char* gameName, const char* gameNameTranslation,
                 const char* gameNamePhonetic) {
  // What would not load back as itself is refused, and so is a second learner of a name
  // that differs from an existing one only in case (one directory where names fold case).
  if (!kiv::learner::profileLoadsBack(name, sex, gameName, gameNameTranslation, gameNamePhonetic))
    return false;
  if (kiv::learner::profileNameTaken(name)) return false;
  kiv::learner::createProfilesDirectory();
  const std::string directory = std::string(kProfilesDirectory) + name;
  // An existing profile is never overwritten.
  if (kiv::platform::fileExists(directory.c_str())) return false;
  if (!kiv::platform::createDirectory(directory.c_str())) return false;
  const std::string contents =
      kiv::learner::formatProfileFile(name, sex, gameName, gameNameTranslation, gameNamePhonetic);
  const std::string file = directory + "/profile.dat";
  if (!kiv::platform::replaceFile(file.c_str(), contents.data(), contents.size())) {
    // A directory without its profile file would block the name for good.
    kiv::platform::removeDirectory(directory.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Out of memory, the profiles read so far stay loaded.
void KivLoadProfiles() {
  try {
    loadProfiles();
  } catch (const std::exception&) {
  }
}

bool KivSaveProfiles(const char* name, const char* sex, const char* gameName, const char* gameNameTranslation,
                     const char* gameNamePhonetic) {
  if (!isProfileName(name)) return false;
  try {
    return saveProfile(name, sex, gameName, gameNameTranslation, gameNamePhonetic);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

void deleteProfile(const char* name) {
  const std::string directory = std::string(kProfilesDirectory) + name;
  kiv::platform::FileAttributes attributes;
  if (!kiv::platform::fileAttributes(directory.c_str(), &attributes)) return;
  if (attributes.symbolicLink) {
    // A link in place of the directory goes, and what it points to stays.
    kiv::platform::deleteFile(directory.c_str());
    return;
  }
  if (!attributes.directory) return;
  kiv::learner::deleteDirectoryTree(directory.c_str());
  kiv::platform::removeDirectory(directory.c_str());
}

}  // namespace

bool KivDeleteProfile(const char* name) {
  if (!isProfileName(name)) return false;
  try {
    deleteProfile(name);
  } catch (const std::exception&) {
    // Out of memory part of the way: what is deleted is gone, the rest stays.
  }
  return true;
}

KivProfile* KivGetCurrentProfile() {
  return kiv::state().profileTable.Lookup(kiv::state().currentProfileName);
}

void KivSetCurrentProfile(const char* name) {
  if (name == nullptr) return;
  kiv::copyText(kiv::state().currentProfileName, name);
}

int KivGetProfileCount() { return kiv::state().profileTable.Count(); }
