#ifndef KIV_GRAMMAR_NORMALIZE_PHRASE_TEXT_H
#define KIV_GRAMMAR_NORMALIZE_PHRASE_TEXT_H

namespace kiv {

// Turns a phrase or word text into the words a grammar holds and a recognition result is
// compared with: deletes the punctuation bytes ' . , ` " : ; - ! ? and the inverted ¡ ¿
// (ISO 8859-1), and the byte 0x92 (a typographic apostrophe), in place. Nothing else
// changes: spaces, letter case and accented letters stay. Null does nothing.
void normalizePhraseText(char* text);

}  // namespace kiv

#endif
