#ifndef KIV_LOADER_NAME_PLACEHOLDER_H
#define KIV_LOADER_NAME_PLACEHOLDER_H

#include <string>

class KivProfile;

namespace kiv::loader {

// Where a "[name]" placeholder stands, which decides the name put in its place.
enum class PlaceholderKind {
  PhraseText,   // the learner's game name
  AudioValue,   // the game name as well
  Translation,  // the game name's translation
  Phonetic,     // its phonetic spelling
};

inline constexpr const char* kNamePlaceholder = "[name]";

bool hasNamePlaceholder(const char* text);

// Every "[name]" of the text replaced by name, left to right; the search goes on after the
// inserted name.
std::string replaceNamePlaceholder(const char* text, const char* name);

// The text with the current profile's name of the kind in place of each "[name]"; the text
// unchanged when there is no profile or the profile has no such name.
std::string fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile);
// The same without a new string for every text: the text itself when nothing is replaced
// (null stays null), else the filled text in scratch, whose memory is reused from text to
// text.
const char* fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile,
                                std::string* scratch);

// The dialog path with "/male" or "/female" (by the profile's sex) inserted before its last
// "/" or "\": dialogs/maria.txt becomes dialogs/female/maria.txt. Unchanged without a
// profile, for a profile without a game name, and for a path without a folder.
std::string insertSexFolder(const char* path, const KivProfile* profile);

}  // namespace kiv::loader

#endif
