/*
 * Packs several terminated strings into one allocation, reads them back and copies them. Both
 * store functions add up the sizes, allocate once, write the entries through put and free the old
 * block last. The count they leave with setTextEntries is what usedSlots and usedParts read later,
 * and it alone tells how far a slot array is filled. storeBlock counts every entry it writes,
 * while storeWholeAndParts puts the joined text in front and counts just the parts.
 */
#include "content/text_block.h"

#include <cstdlib>
#include <cstring>

#include "content/record_text.h"

namespace kiv::content {
namespace {

// Copies the characters to `to`, lowercased when asked, terminated; returns the place after
// the terminator.
char* put(char* to, std::string_view text, bool lower) {
  if (lower) {
    for (const char c : text) *to++ = kiv::ascii::lower(c);
  } else if (!text.empty()) {
    std::memcpy(to, text.data(), text.size());
    to += text.size();
  }
  *to++ = '\0';
  return to;
}

// The most parts a whole text is formed from, with the whole text itself.
constexpr int kMaxCopiedEntries = 64;

}  // namespace

bool storeBlock(const BlockEntry* entries, int count, char** slots, int capacity) {
  // Without capacity there is no slots[0] to read, so the call succeeds only if there was nothing
  // to store.
  if (capacity <= 0) return count <= 0;
  if (count > capacity) count = capacity;
  // Kept aside because the loop below overwrites slots[0], the only owner of the old block.
  char* old = slots[0];
  char* block = nullptr;
  if (count > 0) {
    std::size_t size = 0;
    // One more byte for each terminator: "ab" and "c" take 3 + 2 = 5.
    for (int i = 0; i < count; ++i) size += entries[i].length + 1;
    block = allocateText(size);
    if (block != nullptr) {
      char* at = block;
      for (int i = 0; i < count; ++i) {
        slots[i] = at;
        at = put(at, entries[i].text(), entries[i].lower);
      }
      setTextEntries(block, count);
    }
  }
  // Also covers an empty list and a failed allocation, where the first slot must become null
  // before the old block goes.
  slots[0] = block;
  freeText(old);
  return count == 0 || block != nullptr;
}

void releaseBlock(char** slots, int capacity) {
  if (capacity <= 0) return;
  freeText(slots[0]);
  // Clearing the first slot is enough: usedSlots then gives 0, so the stale pointers in the others
  // are not followed.
  slots[0] = nullptr;
}

int usedSlots(char* const* slots, int capacity) {
  if (capacity <= 0) return 0;
  const int used = textEntries(slots[0]);
  return used < capacity ? used : capacity;
}

int blockEntries(char* const* slots, int capacity, BlockEntry* entries) {
  const int count = usedSlots(slots, capacity);
  // These views borrow the block's characters and end with it. Their lower flag is false, so
  // storing them again keeps the letter case.
  for (int i = 0; i < count; ++i) entries[i] = BlockEntry::of(slots[i]);
  return count;
}

bool storeWholeAndParts(const BlockEntry* pieces, int count, WholeText form, char*& whole, char** parts,
                        int capacity) {
  if (count > capacity) count = capacity;
  std::size_t partsSize = 0;
  for (int i = 0; i < count; ++i) partsSize += pieces[i].length + 1;
  // The joined text: every part and a space between each two.
  const std::size_t joinedSize = partsSize > 0 ? partsSize : 1;
  // The spaces between parts plus one terminator take as many bytes as the parts' own terminators,
  // hence equal halves. For "ab" and "c" the joined "ab c" fills bytes 0 to 4, and the parts start
  // at 5 and 8 of 10.
  char* block = allocateText(joinedSize + partsSize);
  char* old = whole;
  if (block == nullptr) {
    whole = nullptr;
    freeText(old);
    return false;
  }
  char* at = block + joinedSize;
  for (int i = 0; i < count; ++i) {
    parts[i] = at;
    at = put(at, pieces[i].text(), false);
  }
  setTextEntries(block, count);

  char* joined = block;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *joined++ = ' ';
    if (pieces[i].length > 0) std::memcpy(joined, parts[i], pieces[i].length);
    joined += pieces[i].length;
  }
  *joined = '\0';
  if (form == WholeText::JoinedTrimmed) {
    const std::string_view trimmed =
        trimSpacesAndLineFeeds(std::string_view(block, static_cast<std::size_t>(joined - block)));
    // Source and target overlap, so memmove is needed. The parts lie behind the joined text and
    // keep their places and their spaces.
    if (!trimmed.empty() && trimmed.data() != block) std::memmove(block, trimmed.data(), trimmed.size());
    block[trimmed.size()] = '\0';
  }
  whole = block;
  freeText(old);
  return true;
}

int usedParts(const char* whole, int capacity) {
  const int used = textEntries(whole);
  return used < capacity ? used : capacity;
}

bool copyWholeAndParts(const char* fromWhole, char* const* fromParts, char*& whole, char** parts,
                       int capacity) {
  // The whole text takes one of the local entries, so capacity must stay below kMaxCopiedEntries.
  // Otherwise the target is emptied, and the result is true only for a null source.
  if (fromWhole == nullptr || capacity >= kMaxCopiedEntries) {
    releaseText(whole);
    return fromWhole == nullptr;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry entries[kMaxCopiedEntries];
  entries[0] = BlockEntry::of(fromWhole);
  const int count = usedParts(fromWhole, capacity);
  for (int i = 0; i < count; ++i) entries[i + 1] = BlockEntry::of(fromParts[i]);
  char* slots[kMaxCopiedEntries];
  slots[0] = whole;  // released by storeBlock once the copy is made
  const bool stored = storeBlock(entries, count + 1, slots, count + 1);
  whole = slots[0];
  for (int i = 0; i < count; ++i) parts[i] = slots[i + 1];
  // storeBlock counted the whole text as an entry too; usedParts expects the number of parts
  // alone. After a failed store whole is null and this does nothing.
  setTextEntries(whole, count);
  return stored;
}

}  // namespace kiv::content
