/*
 * Puts the learner's names into dialog texts and a folder for the learner's sex into dialog paths.
 * Filling looks for the first placeholder before it asks the profile for a name, then passes that
 * hit to replaceInto, which does not search for it again. The scratch form does the work, and the
 * string form copies its result.
 */
#include "loader/name_placeholder.h"

#include <cstring>
#include <string_view>

#include "kivApi/learner.h"

namespace kiv::loader {

namespace {

constexpr std::size_t kPlaceholderLength = 6;  // "[name]"

// The first "[name]" at or after text, or null: every text of a dialog is searched, and a
// "[" is found many bytes a step.
const char* findPlaceholder(const char* text) {
  for (const char* at = std::strchr(text, '['); at != nullptr; at = std::strchr(at + 1, '[')) {
    // The comparison stops at the terminator, so a "[" close to the end of the text is not read
    // past.
    if (std::strncmp(at, kNamePlaceholder, kPlaceholderLength) == 0) return at;
  }
  return nullptr;
}

// Fills out with the text, each "[name]" from `first` on replaced by name.
void replaceInto(std::string& out, const char* text, const char* first, const char* name) {
  // Neither text nor name may point into out, which is emptied before they are read.
  out.clear();
  const char* at = text;
  // "Hi [name]!" with the name "Ana": the hit at 3 appends "Hi " and "Ana", at moves on to 9, and
  // the "!" is appended after the loop.
  for (const char* hit = first; hit != nullptr; hit = findPlaceholder(at)) {
    out.append(at, static_cast<std::size_t>(hit - at));
    out.append(name != nullptr ? name : kNamePlaceholder);
    at = hit + kPlaceholderLength;
  }
  out.append(at);
}

const char* nameOfKind(PlaceholderKind kind, const KivProfile& profile) {
  switch (kind) {
    case PlaceholderKind::PhraseText:
    case PlaceholderKind::AudioValue:
      return profile.getGameName();
    case PlaceholderKind::Translation:
      return profile.getTranslatedName();
    case PlaceholderKind::Phonetic:
      return profile.getPhoneticName();
  }
  // Reached only by a value outside the enumeration; the caller then leaves the text as it is.
  return nullptr;
}

}  // namespace

bool hasNamePlaceholder(const char* text) { return text != nullptr && findPlaceholder(text) != nullptr; }

std::string replaceNamePlaceholder(const char* text, const char* name) {
  if (text == nullptr) return std::string();
  std::string out;
  replaceInto(out, text, findPlaceholder(text), name);
  return out;
}

std::string fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile) {
  if (text == nullptr) return std::string();
  std::string scratch;
  // The result may point into scratch; it is copied into the returned string before scratch is
  // destroyed.
  return fillNamePlaceholder(text, kind, profile, &scratch);
}

const char* fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile,
                                std::string* scratch) {
  if (text == nullptr || profile == nullptr) return text;
  const char* first = findPlaceholder(text);
  if (first == nullptr) return text;
  const char* name = nameOfKind(kind, *profile);
  if (name == nullptr) return text;
  replaceInto(*scratch, text, first, name);
  return scratch->c_str();
}

std::string insertSexFolder(const char* path, const KivProfile* profile) {
  if (path == nullptr) return std::string();
  std::string out(path);
  if (profile == nullptr || profile->getGameName() == nullptr) return out;
  // The library's paths separate folders with "\" as well as "/" (".\Vorlant\data\dialogs\").
  const std::size_t slash = out.find_last_of("/\\");
  if (slash == std::string::npos) return out;
  // Inserted in front of the separator found, which then follows the new folder: in
  // dialogs/maria.txt that is position 7.
  out.insert(slash, profile->getSex() == KivProfile::Male ? "/male" : "/female");
  return out;
}

}  // namespace kiv::loader
