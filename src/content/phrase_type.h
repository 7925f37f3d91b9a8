#ifndef KIV_CONTENT_PHRASE_TYPE_H
#define KIV_CONTENT_PHRASE_TYPE_H

#include "kivApi/phrase.h"

// The kind of phrase a code or key names, from its second character: i an initiator,
// e an error response, anything else (a shorter or null text too) an ordinary phrase.
KivPhraseType phraseTypeOfLabel(const char* code);

#endif
