#ifndef KIVAPI_GRAMMAR_H
#define KIVAPI_GRAMMAR_H

#include "kivApi/export.h"

class KivCharacter;

// Speech grammars for the engine: text files in its "#BNF+EM V1.0" notation under
// ".\Vorlant\data\dialogs\", UTF-16 little-endian without byte-order mark, LF line ends.
// Each file is replaced as a whole, so a failed write leaves the previous grammar intact.
// Every rule line is echoed to standard output as it is written.

// Writes the character's grammar, name + ".bnf": one rule for each of its player initiators
// and player phrases, labelled with the character's name and the phrase's label. Without
// force, a grammar file newer than the character's dialog is kept as it is (true). False for
// a character without player phrases and initiators (nothing is written), for a name that is
// not one path component (with "/", "\", ":", ".." or control characters) and when the file
// cannot be written.
KIVAPI_EXPORT bool KivCreateBNFFile(KivCharacter* character, bool force);

// Writes "wordList.bnf": one rule for each of the count word texts, all labelled "wordList".
// False when the file cannot be written, for a negative count, and for null words with a
// count above 0.
KIVAPI_EXPORT bool KivCreateBNFFile(char** words, int count);

// Registers the grammar file of name (a character's name or "wordList") in the voice
// recognition controller's language map, creating the controller when there is none yet.
// The entry takes effect at the controller's next initialisation. A name registered already
// (a character loaded again, whose grammar file was rewritten) keeps its one entry. Nothing
// is registered while the engine's acoustic data file is missing, when the map is full, for a
// name that is not one path component or whose path would be too long; the result is true
// all the same.
KIVAPI_EXPORT bool KivCreateLanguageMap(char* name);

#endif
