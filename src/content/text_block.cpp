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
    for (const char c : text) *to++ = lowerAscii(c);
  } else if (!text.empty()) {
    std::memcpy(to, text.data(), text.size());
    to += text.size();
  }
  *to++ = '\0';
  return to;
}

// The slots of a list are its used ones and then nulls, so the nulling stops at the first
// null: a list of 32 slots with three labels costs three writes, not 32.
void nullFrom(char** slots, int from, int capacity) {
  for (int i = from; i < capacity && slots[i] != nullptr; ++i) slots[i] = nullptr;
}

// The most parts a whole text is formed from, with the whole text itself.
constexpr int kMaxCopiedEntries = 64;

}  // namespace

bool storeBlock(const BlockEntry* entries, int count, char** slots, int capacity) {
  if (count > capacity) count = capacity;
  char* old = capacity > 0 ? slots[0] : nullptr;
  char* block = nullptr;
  if (count > 0) {
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) size += entries[i].length + 1;
    block = allocateText(size);
    if (block != nullptr) {
      char* at = block;
      for (int i = 0; i < count; ++i) {
        slots[i] = at;
        at = put(at, entries[i].text(), entries[i].lower);
      }
    }
  }
  const bool stored = count == 0 || block != nullptr;
  nullFrom(slots, stored ? count : 0, capacity);
  freeText(old);
  return stored;
}

void releaseBlock(char** slots, int capacity) {
  if (capacity <= 0) return;
  freeText(slots[0]);
  nullFrom(slots, 0, capacity);
}

int blockEntries(char* const* slots, int capacity, BlockEntry* entries) {
  int count = 0;
  while (count < capacity && slots[count] != nullptr) {
    entries[count] = BlockEntry::of(slots[count]);
    ++count;
  }
  return count;
}

bool storeWholeAndParts(const BlockEntry* pieces, int count, WholeText form, char*& whole, char** parts,
                        int capacity) {
  if (count > capacity) count = capacity;
  std::size_t partsSize = 0;
  for (int i = 0; i < count; ++i) partsSize += pieces[i].length + 1;
  // The joined text: every part and a space between each two.
  const std::size_t joinedSize = partsSize > 0 ? partsSize : 1;
  char* block = allocateText(joinedSize + partsSize);
  char* old = whole;
  if (block == nullptr) {
    whole = nullptr;
    nullFrom(parts, 0, capacity);
    freeText(old);
    return false;
  }
  char* at = block + joinedSize;
  for (int i = 0; i < count; ++i) {
    parts[i] = at;
    at = put(at, pieces[i].text(), false);
  }
  nullFrom(parts, count, capacity);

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
    if (!trimmed.empty() && trimmed.data() != block) std::memmove(block, trimmed.data(), trimmed.size());
    block[trimmed.size()] = '\0';
  }
  whole = block;
  freeText(old);
  return true;
}

bool copyWholeAndParts(const char* fromWhole, char* const* fromParts, char*& whole, char** parts,
                       int capacity) {
  if (fromWhole == nullptr || capacity >= kMaxCopiedEntries) {
    releaseText(whole);
    nullFrom(parts, 0, capacity);
    return fromWhole == nullptr;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry entries[kMaxCopiedEntries];
  entries[0] = BlockEntry::of(fromWhole);
  const int count = blockEntries(fromParts, capacity, entries + 1);
  char* slots[kMaxCopiedEntries] = {};
  slots[0] = whole;  // released by storeBlock once the copy is made
  const bool stored = storeBlock(entries, count + 1, slots, count + 1);
  whole = slots[0];
  for (int i = 0; i < capacity; ++i) parts[i] = i < count ? slots[i + 1] : nullptr;
  return stored;
}

}  // namespace kiv::content
