#ifndef KIV_CONVERSATION_RESULT_TEXT_H
#define KIV_CONVERSATION_RESULT_TEXT_H

// Recognition result texts as the evaluation compares them.

#include <cstddef>

namespace kiv::conversation {

// Writes the text the way a phrase holds it (KivPhrase::set): split at "|", empty pieces
// dropped, each piece trimmed of spaces, at most KivPhrase::maxParts pieces, joined with
// single spaces, then trimmed of leading spaces and trailing spaces and line feeds. The
// result is never longer than the text; it is cut to fit size - 1 bytes and always
// terminated (size > 0). Null is the empty text. Returns the length written.
std::size_t joinResultText(const char* text, char* out, std::size_t size);

// Lowers the letters A to Z of the first length bytes in place (no locale); texts folded so
// compare byte for byte as the evaluation compares them, without case.
void foldAsciiCase(char* text, std::size_t length);

// Whether text begins with prefix, letters A to Z compared without case and every other
// byte exactly (no locale). The empty prefix begins every text.
bool startsWithIgnoringCase(const char* text, const char* prefix);

}  // namespace kiv::conversation

#endif
