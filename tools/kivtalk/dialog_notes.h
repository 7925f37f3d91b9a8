#ifndef KIVTALK_DIALOG_NOTES_H
#define KIVTALK_DIALOG_NOTES_H

#include <string>

class KivCharacter;

namespace kivtalk {

// A word about a dialog that loaded but will not play well, for the learner or the dialog
// writer watching: texts that look UTF-8 (the library reads ISO 8859-1, so "Sí" shows as
// "SÃ­" and is never recognised), and phrases without their translation or phonetic
// spelling. Empty when nothing is amiss. The dialog writer's tool, kivdialog check, tells
// every fault with its line; the note names it.
std::string dialogNote(KivCharacter& character, const std::string& path);

}  // namespace kivtalk

#endif
