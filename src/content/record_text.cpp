/*
 * Makes, replaces and frees texts kept in pool blocks, each with a small header in front of its
 * characters, and trims or lowercases text. allocateText writes the header, and freeText and the
 * entry count functions find it again by stepping back from the text pointer. The copying and
 * replacing functions build on that pair. The trims allocate nothing: they return views into the
 * caller's characters, which must outlive them.
 */
#include "content/record_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "containers/block_pool.h"

namespace kiv::content {
namespace {

// A text's block starts with a header: its size, which the pool needs to take it back, and
// the number of list entries the block holds (0 for a single text). The text follows.
struct TextHeader {
  // Counts the header as well, because the whole block goes back to the pool: a text of 6 bytes
  // stores 14.
  std::uint32_t size;
  std::uint32_t entries;
};
constexpr std::size_t kTextHeader = sizeof(TextHeader);
static_assert(kTextHeader == 8, "texts follow their header at pointer alignment");

// Valid only for a pointer that allocateText returned. For a pointer further into a block, such as
// the second slot of a list, characters would be read as a header.
TextHeader* headerOf(const char* text) {
  return reinterpret_cast<TextHeader*>(const_cast<char*>(text) - kTextHeader);
}

}  // namespace

char* allocateText(std::size_t size) {
  // The total must fit the header's 32-bit size; subtracting on the right keeps the check itself
  // from overflowing.
  if (size > UINT32_MAX - kTextHeader) return nullptr;
  const std::size_t total = size + kTextHeader;
  auto* block = static_cast<unsigned char*>(kiv::containers::allocateBlock(total));
  if (block == nullptr) return nullptr;
  auto* header = new (block) TextHeader;
  header->size = static_cast<std::uint32_t>(total);
  header->entries = 0;
  return reinterpret_cast<char*>(block + kTextHeader);
}

void freeText(char* text) {
  if (text == nullptr) return;
  const std::uint32_t total = headerOf(text)->size;
  kiv::containers::releaseBlock(text - kTextHeader, total);
}

int textEntries(const char* text) { return text != nullptr ? static_cast<int>(headerOf(text)->entries) : 0; }

void setTextEntries(char* text, int entries) {
  if (text != nullptr) headerOf(text)->entries = static_cast<std::uint32_t>(entries);
}

char* copyRecordText(std::string_view text) {
  auto* copy = allocateText(text.size() + 1);
  if (!copy) return nullptr;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

char* joinText(std::string_view first, char separator, std::string_view second) {
  // The two extra bytes are the separator and the terminator: "ab" and "cde" take 7, with the
  // separator at index 2 and the terminator at 6.
  auto* joined = allocateText(first.size() + 1 + second.size() + 1);
  if (!joined) return nullptr;
  if (!first.empty()) std::memcpy(joined, first.data(), first.size());
  joined[first.size()] = separator;
  if (!second.empty()) std::memcpy(joined + first.size() + 1, second.data(), second.size());
  joined[first.size() + 1 + second.size()] = '\0';
  return joined;
}

// When the copy fails the old text is still released, so the field ends up null rather than
// unchanged.
void replaceText(char*& field, const char* text) {
  char* copy = text ? copyRecordText(text) : nullptr;
  freeText(field);
  field = copy;
}

void replaceText(char*& field, std::string_view text) {
  char* copy = copyRecordText(text);
  freeText(field);
  field = copy;
}

void releaseText(char*& field) {
  freeText(field);
  field = nullptr;
}

void lowerInPlace(char* text) {
  if (!text) return;
  for (; *text; ++text) *text = kiv::ascii::lower(*text);
}

// The trims walk in from both ends: a piece usually has nothing to trim, and a set search
// per character would cost more than the piece.
std::string_view trimSpaces(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // Past this return some character is not a space, so the backward walk below stops without a
  // bound of its own.
  if (start == text.size()) return {};
  std::size_t end = text.size();
  while (text[end - 1] == ' ') --end;
  return text.substr(start, end - start);
}

std::string_view trimSpacesAndLineFeeds(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start == text.size()) return {};
  // The first character kept may be a line feed, so this walk needs the bound at start: " \n"
  // trims to nothing. Leading line feeds otherwise stay, as in "\n a \n", which gives "\n a".
  std::size_t end = text.size();
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\n')) --end;
  if (end == start) return {};
  return text.substr(start, end - start);
}

std::string_view withoutTrailingLineFeed(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace kiv::content
