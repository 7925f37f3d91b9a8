// Any bytes as a profile's "profile.dat".
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kivApi/learner.h"
#include "learner/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One profile for every input (a profile reserves its module table when it is made),
  // emptied before each.
  static KivProfile profile;
  profile.setName(nullptr);
  profile.setGameName(nullptr);
  profile.setTranslatedName(nullptr);
  profile.setPhoneticName(nullptr);
  profile.setSex(KivProfile::Female);
  const bool named = kiv::learner::readProfileFile(data, size, &profile);
  // A value comes from one line of at most 127 characters.
  for (const char* value :
       {profile.getName(), profile.getGameName(), profile.getTranslatedName(), profile.getPhoneticName()}) {
    if (value != nullptr && std::strlen(value) > kiv::learner::kProfileLineLimit) __builtin_trap();
  }
  if (named != (profile.getName() != nullptr)) __builtin_trap();
  return 0;
}
