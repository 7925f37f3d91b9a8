#ifndef KIV_FRAME_TRIM_TEXT_H
#define KIV_FRAME_TRIM_TEXT_H

namespace kiv {

// Trims an 8-bit text in place: returns a pointer to its first byte that is not a space and
// ends the text after its last byte that is neither a space nor a newline ('\n' or '\r').
// Only spaces are skipped at the start. A text of spaces alone becomes empty. Null gives
// null.
char* trimText(char* text);

}  // namespace kiv

#endif
