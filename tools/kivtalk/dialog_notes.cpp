#include "dialog_notes.h"

#include <string_view>

#include "kivApi/kivApi.h"

namespace kivtalk {
namespace {

// A UTF-8 sequence of a character of ISO 8859-1's upper half (a lead byte 0xC2 or 0xC3 and
// a continuation byte), as an accented Spanish letter is written in UTF-8. In an ISO 8859-1
// text that pair reads "Â" or "Ã" followed by a sign or a letter, which Spanish never has.
bool holdsUtf8(const char* text) {
  if (text == nullptr) return false;
  const std::string_view bytes(text);
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const auto next = static_cast<unsigned char>(bytes[i + 1]);
    if ((lead == 0xC2 || lead == 0xC3) && next >= 0x80 && next <= 0xBF) return true;
  }
  return false;
}

bool blank(const char* text) { return text == nullptr || text[0] == '\0' || std::string_view(text) == " "; }

std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

std::string dialogNote(KivCharacter& character, const std::string& path) {
  int utf8 = 0;
  int untranslated = 0;
  int unspelled = 0;
  for (KivPhraseTable* table : {character.getCharacterInitiatorHash(), character.getCharacterHash(),
                                character.getCharacterErrorResponseHash(), character.getPlayerInitiatorHash(),
                                character.getPlayerHash()}) {
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
      const KivPhrase* phrase = item->record;
      if (phrase == nullptr || blank(phrase->get())) continue;
      if (holdsUtf8(phrase->get())) ++utf8;
      if (blank(phrase->getTranslation())) ++untranslated;
      if (blank(phrase->getPhonetic())) ++unspelled;
    }
  }
  std::string faults;
  auto add = [&](int n, const std::string& what) {
    if (n == 0) return;
    faults += (faults.empty() ? "" : ", ") + what;
  };
  add(utf8, counted(utf8, "phrase") + " in UTF-8 (shown garbled, never recognised)");
  add(untranslated, counted(untranslated, "phrase") + " without a translation");
  add(unspelled, counted(unspelled, "phrase") + " without a phonetic spelling");
  if (faults.empty()) return "";
  return path + ": " + faults + "; kivdialog check " + path + " tells where";
}

}  // namespace kivtalk
