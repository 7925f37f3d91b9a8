#include "loader/name_placeholder.h"

#include <cstring>
#include <string_view>

#include "kivApi/learner.h"

namespace kiv::loader {

bool hasNamePlaceholder(const char* text) {
  return text != nullptr && std::strstr(text, kNamePlaceholder) != nullptr;
}

std::string replaceNamePlaceholder(const char* text, const char* name) {
  if (text == nullptr) return std::string();
  const std::string_view placeholder(kNamePlaceholder);
  std::string out;
  const char* at = text;
  for (const char* hit = std::strstr(at, kNamePlaceholder); hit != nullptr;
       hit = std::strstr(at, kNamePlaceholder)) {
    out.append(at, static_cast<std::size_t>(hit - at));
    out.append(name != nullptr ? name : kNamePlaceholder);
    at = hit + placeholder.size();
  }
  out.append(at);
  return out;
}

std::string fillNamePlaceholder(const char* text, PlaceholderKind kind, const KivProfile* profile) {
  if (text == nullptr) return std::string();
  if (profile == nullptr) return text;
  const char* name = nullptr;
  switch (kind) {
    case PlaceholderKind::PhraseText:
    case PlaceholderKind::AudioValue:
      name = profile->getGameName();
      break;
    case PlaceholderKind::Translation:
      name = profile->getTranslatedName();
      break;
    case PlaceholderKind::Phonetic:
      name = profile->getPhoneticName();
      break;
  }
  if (name == nullptr) return text;
  return replaceNamePlaceholder(text, name);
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
