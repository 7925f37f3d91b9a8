#ifndef KIV_LOADER_DIALOG_KEYWORD_H
#define KIV_LOADER_DIALOG_KEYWORD_H

#include <cstddef>

#include "kivApi/phrase.h"

namespace kiv::loader {

// What a dialog record is, as its keyword decides.
enum class DialogRecordKind {
  Character,        // "character ..." before any other character record
  Bitmap,           // "bitmap ..."
  PhoneticLibrary,  // "phoneticLibrary ...": ignored
  Phrase,           // a character or player phrase (key c..., u...)
  Synonym,          // a synonym (key s...)
  Translation,      // c, u or s with t as the second or third letter
  Phonetic,         // ... with p there
  Goal,             // ... with g there
  Help,             // h...
  Audio,            // a...
  Unknown,          // any other keyword: the record is malformed
};

// The kind by the keyword's first three characters, letter case ignored: c, u or s with t,
// p or g as the second or third letter is a translation, phonetic or goal record (tested in
// that order, each on both places), otherwise a phrase; h help; a audio; anything else
// Unknown. Phrase and synonym are not told apart here (see phraseLayoutOf).
DialogRecordKind classifyDialogKeyword(const char* keyword);

// Whether a phrase record has the synonym layout: a key whose first letter, as written, is
// the synonym speaker's s.
bool isSynonymKey(const char* key);

// The phrase a translation, phonetic or goal keyword applies to: the keyword lowercased
// without the t, p or g in its second and third places (ct12 gives c12, cit3 and cti3 give
// ci3), written into target (cut to fit size bytes, always terminated). Returns false when
// the first letter, as written, names no speaker (c, u or s); *speaker is set otherwise.
bool deriveTargetKey(const char* keyword, char* target, std::size_t size, KivPhrase::KivSpeaker* speaker);

}  // namespace kiv::loader

#endif
