#ifndef KIV_LEARNER_PROFILE_FILE_H
#define KIV_LEARNER_PROFILE_FILE_H

#include <cstddef>
#include <string>

class KivProfile;

// The file "profile.dat" of a profile directory.
namespace kiv::learner {

inline constexpr std::size_t kProfileLineLimit = 127;

// Reads the file's lines into profile ("Name", "Game Name Translation", "Game Name
// Phonetic", "Game Name", "Sex": the first key that begins the line wins; the value follows
// the first ":"). True when a Name line was read.
bool readProfileFile(const unsigned char* data, std::size_t size, KivProfile* profile);

// Whether the file formatProfileFile writes for these texts reads back as them: each line
// within the reader's limit and without a line end of its own, and no name (profile, game
// name, translation, phonetic spelling) beginning or ending with a blank, which the reader
// trims. A null text counts as empty.
bool profileLoadsBack(const char* name, const char* sex, const char* gameName,
                      const char* gameNameTranslation, const char* gameNamePhonetic);

// The six lines of a new profile's file. A null text is written empty, and each value ends
// at its first line end, so that no value can add a line of its own.
std::string formatProfileFile(const char* name, const char* sex, const char* gameName,
                              const char* gameNameTranslation, const char* gameNamePhonetic);

}  // namespace kiv::learner

#endif
