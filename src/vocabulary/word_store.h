#ifndef KIV_VOCABULARY_WORD_STORE_H
#define KIV_VOCABULARY_WORD_STORE_H

#include "kivApi/records.h"

// The KivWord records of the word list. The table's items never own them, and the host may
// still hold words of a list it has cleared, so a build keeps the records of the list
// before it until it starts building the next list; the last ones go when the library is
// unloaded.

namespace kiv::vocabulary {

// A new empty word of the list being built, or null when memory runs out.
KivWord* newWord();
// Releases the word newWord gave last (one that did not enter the table).
void dropNewestWord();
// A build begins: the records of the list before the last cleared one are released.
void beginWordGeneration();

}  // namespace kiv::vocabulary

#endif
