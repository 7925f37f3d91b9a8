#ifndef KIVAPI_TEXT_H
#define KIVAPI_TEXT_H

#include <cstddef>

#include "kivApi/export.h"

// Every text the library takes and gives is 8-bit and NUL-terminated, one byte a character
// in ISO 8859-1 ("¡Buenos días!" holds 13 bytes), as the dialog files are written. A host
// that draws UTF-8 converts the texts it shows with this.

// Writes text as UTF-8 into out, always NUL-terminated when size > 0, and cut at a whole
// character when it does not fit. Returns the length of the whole UTF-8 text, without the
// terminator, as snprintf does: the conversion is complete when the result is below size.
// A null text is the empty text; out may be null when size is 0.
KIVAPI_EXPORT std::size_t KivTextToUtf8(const char* text, char* out, std::size_t size);

#endif
