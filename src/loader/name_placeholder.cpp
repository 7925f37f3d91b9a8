#include "loader/name_placeholder.h"

#include <cstring>
#include <string_view>

#include "kivApi/learner.h"

namespace kiv::loader {

bool hasNamePlaceholder(const char* text) {
  return text != nullptr && std::strstr(text, kNamePlaceholder) != nullptr;
}

namespace {

void replaceInto(std::string& out, const char* text, const char* name) {
  const std::string_view placeholder(kNamePlaceholder);
  out.clear();
  const char* at = text;
  for (const char* hit = std::strstr(at, kNamePlaceholder); hit != nullptr;
       hit = std::strstr(at, kNamePlaceholder)) {
    out.append(at, static_cast<std::size_t>(hit - at));
    out.append(name != nullptr ? name : kNamePlaceholder);
    at = hit + placeholder.size();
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
  return nullptr;
}

}  // namespace

std::string replaceNamePlaceholder(const char* text, const char* name) {
  if (text == nullptr) return std::string();
  std::string out;
  replaceInto(out, text, name);
  return out;
}

std::string fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile) {
  if (text == nullptr) return std::string();
  std::string scratch;
  return fillNamePlaceholder(text, kind, profile, &scratch);
}

const char* fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile,
                                std::string* scratch) {
  if (text == nullptr || profile == nullptr || !hasNamePlaceholder(text)) return text;
  const char* name = nameOfKind(kind, *profile);
  if (name == nullptr) return text;
  replaceInto(*scratch, text, name);
  return scratch->c_str();
}

std::string insertSexFolder(const char* path, const KivProfile* profile) {
  if (path == nullptr) return std::string();
  std::string out(path);
  if (profile == nullptr || profile->getGameName() == nullptr) return out;
  // The library's paths separate folders with "\" as well as "/" (".\Vorlant\data\dialogs\").
  const std::size_t slash = out.find_last_of("/\\");
  if (slash == std::string::npos) return out;
  out.insert(slash, profile->getSex() == KivProfile::Male ? "/male" : "/female");
  return out;
}

}  // namespace kiv::loader
