#ifndef KIV_CONTENT_RECORD_TEXT_H
#define KIV_CONTENT_RECORD_TEXT_H

#include <cstddef>
#include <string_view>

#include "platform/ascii_text.h"

// The texts of the content records: allocated texts owned by a record and fixed buffers
// filled by bounded copies. Allocation failure gives null, never an exception.
namespace kiv::content {

// Memory for a record's owned texts: size bytes (the terminator included), from the pool of
// blocks that the records and table items come from. Released with freeText only.
char* allocateText(std::size_t size);
void freeText(char* text);
// The number of list entries a text from allocateText holds, as its list set it (0 for a
// null text): the slots of a list after these are not read.
int textEntries(const char* text);
void setTextEntries(char* text, int entries);

// A view of a text that may be null (then empty).
inline std::string_view viewOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// A new allocated copy of the characters, or null when memory runs out.
char* copyRecordText(std::string_view text);
// A new allocated text "first", separator, "second"; null when memory runs out.
char* joinText(std::string_view first, char separator, std::string_view second);

// Replaces an owned text with a copy of another (null makes it null). The copy is made
// before the old text is released, so a record may be given its own text back.
void replaceText(char*& field, const char* text);
void replaceText(char*& field, std::string_view text);
void releaseText(char*& field);

// Fixed buffers are filled by the one bounded copy (platform/ascii_text.h).
using kiv::ascii::copyBounded;
using kiv::ascii::copyBoundedLowered;

// Letter case folded by the ASCII rule (platform/ascii_text.h).
void lowerInPlace(char* text);
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading and trailing spaces removed (only the space character).
std::string_view trimSpaces(std::string_view text);
// Leading spaces and trailing spaces and line feeds removed.
std::string_view trimSpacesAndLineFeeds(std::string_view text);
// One trailing line feed removed.
std::string_view withoutTrailingLineFeed(std::string_view text);

}  // namespace kiv::content

#endif
