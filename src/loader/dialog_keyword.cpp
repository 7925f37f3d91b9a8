/*
 * Turns a record's keyword into the record's kind and, for records that add to a phrase, into that
 * phrase's key. The marker letters t, p and g count just in the second and third places, so both
 * functions must look at the same places. Letter case is ignored except where the speaker or the
 * synonym layout is decided.
 */
#include "loader/dialog_keyword.h"
#include "platform/ascii_text.h"

namespace kiv::loader {
namespace {

using kiv::ascii::lower;

// The lowercased letter at place i (0-based) of the first three, or 0 beyond the keyword's end.
char letterAt(const char* keyword, int i) {
  // Stops at the terminator, so a one-letter keyword is not read past its end.
  for (int k = 0; k < i; ++k)
    if (keyword[k] == '\0') return '\0';
  return lower(keyword[i]);
}

bool marksTarget(char c) { return c == 't' || c == 'p' || c == 'g'; }

}  // namespace

DialogRecordKind classifyDialogKeyword(const char* keyword) {
  if (keyword == nullptr) return DialogRecordKind::Unknown;
  const char first = letterAt(keyword, 0);
  const char second = letterAt(keyword, 1);
  const char third = letterAt(keyword, 2);
  switch (first) {
    case 'c':
    case 'u':
    case 's':
      // t is looked for in both places before p is tried: spt1 is a translation.
      if (second == 't' || third == 't') return DialogRecordKind::Translation;
      if (second == 'p' || third == 'p') return DialogRecordKind::Phonetic;
      if (second == 'g' || third == 'g') return DialogRecordKind::Goal;
      return DialogRecordKind::Phrase;
    case 'h':
      return DialogRecordKind::Help;
    case 'a':
      return DialogRecordKind::Audio;
    default:
      return DialogRecordKind::Unknown;
  }
}

bool isSynonymKey(const char* key) { return key != nullptr && key[0] == 's'; }

bool deriveTargetKey(const char* keyword, char* target, std::size_t size, KivPhrase::KivSpeaker* speaker) {
  if (target != nullptr && size > 0) {
    std::size_t out = 0;
    for (std::size_t i = 0; keyword != nullptr && keyword[i] != '\0'; ++i) {
      const char c = lower(keyword[i]);
      // i counts places in the keyword, not in target, so a marker letter from the fourth place on
      // stays: cttt4 gives ct4.
      if ((i == 1 || i == 2) && marksTarget(c)) continue;
      if (out + 1 < size) target[out++] = c;
    }
    target[out] = '\0';
  }
  if (keyword == nullptr) return false;
  // Not lowercased: CT12 fills target with c12 and still returns false, leaving *speaker
  // untouched.
  switch (keyword[0]) {
    case 'c':
      *speaker = KivPhrase::KivSpeaker::Character;
      return true;
    case 'u':
      *speaker = KivPhrase::KivSpeaker::Player;
      return true;
    case 's':
      *speaker = KivPhrase::KivSpeaker::Synonym;
      return true;
    default:
      return false;
  }
}

}  // namespace kiv::loader
