#ifndef KIVAPI_LOADER_H
#define KIVAPI_LOADER_H

#include "kivApi/export.h"

class KivCharacter;

// Loads the dialog file at path (plain text or scrambled) as the character called name and
// enters it in the next free character slot. The character gets its phrases, audio clips,
// help entries, translations, phonetic spellings and goals; its phrase key is its first
// character initiator. Its goals are appended to the goal list. Its grammar file
// ".\Vorlant\data\dialogs\" name ".bnf" is written and registered with the speech engine,
// and, with a current profile, its statistics file name ".stat" is attached (created when
// missing, its scores taken over). "[name]" in the dialog's texts becomes the current
// profile's game name (its translation and phonetic spelling in translations and phonetic
// spellings). When nothing is at path, the variant for the current profile's sex is loaded
// from the folder "male" or "female" beside the file.
//
// name is one path component: not empty, without "/", "\", ":", "..", or control
// characters; it is cut to 63 characters. Malformed records of the file are passed over.
// Returns the new character, which the host keeps (the library never destroys it), or null
// for an unusable name, a null path, a file that cannot be read as a dialog, and when all
// 25 character slots are taken; no slot, goal or file is changed then. The current
// character stays as it is.
KIVAPI_EXPORT KivCharacter* KivLoadDialog(const char* name, const char* path);

// Destroys a loaded character that the library no longer holds, with every phrase, audio
// clip and help entry of its tables: for a host that reloads its dialogs or shuts down. The
// library lets go of its characters in KivUninitialize; the character must also not be the
// current one (KivSetCharacter(nullptr) first) nor lend its clips or help entries to the
// classroom word list (KivClearWordList first). Returns false and destroys nothing while any
// of these holds, or for null.
KIVAPI_EXPORT bool KivDestroyCharacter(KivCharacter* character);

#endif
