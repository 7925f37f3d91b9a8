/*
 * Turns the "key: value" lines of a profile's file into a KivProfile and writes such a file from
 * plain texts. Reading goes line by line through keyOf, which picks the setter, and the trimmed
 * text after the colon becomes the value. Writing does not check that the result can be read back
 * unchanged; profileLoadsBack answers that from the same texts and has to be asked separately.
 */
#include "learner/profile_file.h"

#include <cstring>

#include "frame/trim_text.h"
#include "kivApi/learner.h"
#include "learner/text_lines.h"
#include "platform/ascii_text.h"

namespace kiv::learner {
namespace {

// None stands for a line that begins with no known key; the reader passes over it.
enum class ProfileKey { None, Name, Translation, Phonetic, GameName, Sex };

// Prefixes only, in this order: "Game Name Translation" must win over "Game Name".
ProfileKey keyOf(const char* line) {
  // Matches at the start of the line only, so "Game Name" is not caught here, while any longer
  // word that begins with "Name" is. Case counts.
  if (std::strncmp(line, "Name", 4) == 0) return ProfileKey::Name;
  if (std::strncmp(line, "Game Name Translation", 21) == 0) return ProfileKey::Translation;
  if (std::strncmp(line, "Game Name Phonetic", 18) == 0) return ProfileKey::Phonetic;
  if (std::strncmp(line, "Game Name", 9) == 0) return ProfileKey::GameName;
  if (std::strncmp(line, "Sex", 3) == 0) return ProfileKey::Sex;
  return ProfileKey::None;
}

bool isMale(const char* value) { return kiv::ascii::equalsIgnoringCase(value, "male"); }

}  // namespace

bool readProfileFile(const unsigned char* data, std::size_t size, KivProfile* profile) {
  if (profile == nullptr) return false;
  bool named = false;
  LineReader lines(data, size, kProfileLineLimit);
  while (char* line = lines.next()) {
    if (line[0] == '#') continue;
    line[std::strcspn(line, "\n")] = '\0';
    if (line[0] == '\0') continue;
    const ProfileKey key = keyOf(line);
    if (key == ProfileKey::None) continue;
    // The first colon ends the key, so a value may hold more of them: "Name: a:b" gives "a:b".
    char* colon = std::strchr(line, ':');
    if (colon == nullptr) continue;  // a key without a value sets nothing
    const char* value = trimText(colon + 1);
    // A key that comes twice overwrites the earlier value, and a key that is absent leaves the
    // profile's field as it was.
    switch (key) {
      case ProfileKey::Name:
        profile->setName(value);
        // Set for an empty value too: "Name:" counts as a Name line.
        named = true;
        break;
      case ProfileKey::Translation:
        profile->setTranslatedName(value);
        break;
      case ProfileKey::Phonetic:
        profile->setPhoneticName(value);
        break;
      case ProfileKey::GameName:
        profile->setGameName(value);
        break;
      case ProfileKey::Sex:
        // Any value other than "male", in whatever case, gives Female, an empty one included.
        profile->setSex(isMale(value) ? KivProfile::Male : KivProfile::Female);
        break;
      case ProfileKey::None:
        break;
    }
  }
  return named;
}

namespace {

// The name flag turns on the check for blanks at the ends. It is off for the sex, which the reader
// reduces to male or not, so trimming loses nothing there.
bool lineFits(const char* key, const char* value, bool name) {
  if (value == nullptr) return true;
  const std::size_t length = std::strlen(value);
  if (std::strpbrk(value, "\r\n") != nullptr) return false;
  if (name && length > 0 && (value[0] == ' ' || value[length - 1] == ' ')) return false;
  // The 1 is the line end. "Name: " takes 6 characters, so a name of 120 makes 127 and fits, and
  // one of 121 does not.
  return std::strlen(key) + length + 1 <= kProfileLineLimit;
}

}  // namespace

bool profileLoadsBack(const char* name, const char* sex, const char* gameName,
                      const char* gameNameTranslation, const char* gameNamePhonetic) {
  return lineFits("Name: ", name, true) && lineFits("Game Name: ", gameName, true) &&
         lineFits("Game Name Translation: ", gameNameTranslation, true) &&
         lineFits("Game Name Phonetic: ", gameNamePhonetic, true) && lineFits("Sex: ", sex, false);
}

std::string formatProfileFile(const char* name, const char* sex, const char* gameName,
                              const char* gameNameTranslation, const char* gameNamePhonetic) {
  std::string out = "# Profile.dat\n";
  // Captures out by reference, so the calls below append in the order of the file's lines.
  const auto line = [&out](const char* key, const char* value) {
    out += key;
    out += firstLine(value);
    out += '\n';
  };
  line("Name: ", name);
  line("Game Name: ", gameName);
  line("Game Name Translation: ", gameNameTranslation);
  line("Game Name Phonetic: ", gameNamePhonetic);
  line("Sex: ", sex);
  return out;
}

}  // namespace kiv::learner
