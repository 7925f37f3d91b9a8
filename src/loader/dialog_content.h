#ifndef KIV_LOADER_DIALOG_CONTENT_H
#define KIV_LOADER_DIALOG_CONTENT_H

#include <vector>

class KivCharacter;
class KivPhrase;

namespace kiv::loader {

// Destroys a character that never entered the library's state together with every record
// in its tables and the given goal phrases (which a later record may have displaced from the
// tables). For the tools and tests that read dialogs on their own; the library itself never
// destroys a loaded character.
void destroyDialogContent(KivCharacter* character, const std::vector<KivPhrase*>& goals);

}  // namespace kiv::loader

#endif
