#ifndef KIV_CONTENT_TEXT_BLOCK_H
#define KIV_CONTENT_TEXT_BLOCK_H

#include <cstddef>
#include <string_view>

// The lists of a record (parts, labels, responses) are kept in one allocation each rather
// than one per entry: a record makes and drops thousands of them while a dialog loads. The
// block holds the entries one after the other, each with its terminator, and knows how many
// it holds (textEntries); the list's first slot points to the block's start and owns it
// (freeText), the other used slots point into it. A list without entries has a null first
// slot. Slots after the used ones are never read, so a new record leaves them unset: a
// phrase's six lists of 32 slots would otherwise be most of what it writes when it is made.
// A whole text with its parts (a phrase's text, translation and phonetic spelling) keeps
// the whole text first in the block: the whole text's field owns it and holds the count,
// and all parts point into it.
namespace kiv::content {

// An entry to store: its characters, and whether the stored copy is lowercased. Plain data
// on purpose: the readers keep arrays of up to 32 on the stack and fill only the entries
// they use, which costs less than clearing every entry for every list read.
struct BlockEntry {
  const char* start;
  std::size_t length;
  bool lower;

  static BlockEntry of(std::string_view text, bool lower = false) {
    return {text.data(), text.size(), lower};
  }
  std::string_view text() const { return {start, length}; }
};

// Stores count entries (count <= capacity) in one new block and points slots[0..count-1]
// to them; the block the slots owned before is released afterwards, so entries may lie in
// it. No entries: no block, a null first slot. When memory runs out the first slot is null
// and false is returned.
bool storeBlock(const BlockEntry* entries, int count, char** slots, int capacity);

// Releases the block the slots own; the first slot becomes null.
void releaseBlock(char** slots, int capacity);

// How many slots of a list are used (at most capacity).
int usedSlots(char* const* slots, int capacity);

// The entries of slots that a block holds: the used slots, which come first.
int blockEntries(char* const* slots, int capacity, BlockEntry* entries);

// How the whole text of parts is formed.
enum class WholeText {
  Joined,         // the parts joined with one space between each two
  JoinedTrimmed,  // the same, then leading spaces and trailing spaces and line feeds removed
};

// Stores the whole text formed from count parts (count <= capacity) and the parts in one
// new block: *whole owns it and counts them, parts[0..count-1] point into it. What *whole
// owned before is released afterwards, so parts may lie in it. When memory runs out *whole
// is null (no parts) and false is returned.
bool storeWholeAndParts(const BlockEntry* pieces, int count, WholeText form, char*& whole, char** parts,
                        int capacity);

// How many parts a whole text holds (0 for null).
int usedParts(const char* whole, int capacity);

// Copies a whole text with its parts as another record holds them: null stays null.
bool copyWholeAndParts(const char* fromWhole, char* const* fromParts, char*& whole, char** parts,
                       int capacity);

}  // namespace kiv::content

#endif
