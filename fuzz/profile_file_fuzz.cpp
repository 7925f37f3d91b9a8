// Any bytes as a profile's "profile.dat"; and split at zero bytes into the five texts of a
// new profile: a profile that saving accepts reads back as itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

  std::string texts[5];
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0, start = 0; i < 5 && start <= input.size(); ++i) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    texts[i] = input.substr(start, end - start);
    start = end + 1;
  }
  const char* name = texts[0].c_str();
  if (!kiv::learner::profileLoadsBack(name, texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                                      texts[4].c_str()))
    return 0;
  const std::string file = kiv::learner::formatProfileFile(name, texts[1].c_str(), texts[2].c_str(),
                                                           texts[3].c_str(), texts[4].c_str());
  static KivProfile back;
  back.setName(nullptr);
  const bool readBack =
      kiv::learner::readProfileFile(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &back);
  const auto same = [](const char* value, const std::string& text) {
    return value != nullptr && text == value;
  };
  if (!readBack || !same(back.getName(), texts[0]) || !same(back.getGameName(), texts[2]) ||
      !same(back.getTranslatedName(), texts[3]) || !same(back.getPhoneticName(), texts[4]))
    __builtin_trap();
  return 0;
}
