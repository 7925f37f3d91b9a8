// The phrase's text, translation and phonetic spelling, each split into parts.
#include <cstring>
#include <string_view>

#include "content/record_text.h"
#include "content/text_block.h"
#include "kivApi/phrase.h"

using kiv::content::trimSpacesAndLineFeeds;
using kiv::content::usedParts;
using kiv::content::viewOf;

namespace {

// One piece of a text cut at its separators, trimmed.
struct Piece {
  const char* start;
  std::size_t length;
};

// Cuts size characters of text at every separator into up to `capacity` pieces, dropping
// empty pieces and trimming the others of leading spaces and of trailing spaces (and line
// feeds when asked); a piece trimmed to nothing stays, empty.
int cutPieces(const char* text, std::size_t size, char separator, bool trimLineFeeds, Piece* pieces,
              int capacity) {
  const char* at = text;
  const char* const end = text + size;
  int n = 0;
  while (at < end && n < capacity) {
    const auto* stop =
        static_cast<const char*>(std::memchr(at, separator, static_cast<std::size_t>(end - at)));
    if (stop == nullptr) stop = end;
    if (stop > at) {
      const char* first = at;
      const char* last = stop;
      while (first < last && *first == ' ') ++first;
      while (last > first && (last[-1] == ' ' || (trimLineFeeds && last[-1] == '\n'))) --last;
      pieces[n++] = {first, static_cast<std::size_t>(last - first)};
    }
    at = stop + 1;
  }
  return n;
}

// Cuts text at a set of separators of more than one character (the usual single one goes
// to cutPieces).
int cutPiecesAtAny(std::string_view text, std::string_view separators, Piece* pieces, int capacity) {
  int n = 0;
  std::size_t pos = 0;
  while (pos < text.size() && n < capacity) {
    std::size_t end = pos;
    while (end < text.size() && separators.find(text[end]) == std::string_view::npos) ++end;
    if (end > pos) {
      const std::string_view piece = trimSpacesAndLineFeeds(text.substr(pos, end - pos));
      pieces[n++] = {piece.data(), piece.size()};
    }
    pos = end + 1;
  }
  return n;
}

// Stores the pieces as the parts and, first in the same block, their whole text (joined by
// single spaces, then trimmed when asked): whole owns the block and counts the parts. What
// whole owned before is released afterwards, so the pieces may lie in it.
void storePieces(const Piece* pieces, int count, bool trimWhole, char*& whole, char** parts, int capacity) {
  std::size_t partsSize = 0;
  for (int i = 0; i < count; ++i) partsSize += pieces[i].length + 1;
  const std::size_t joinedSize = partsSize > 0 ? partsSize : 1;
  char* block = kiv::content::allocateText(joinedSize + partsSize);
  char* const old = whole;
  if (block == nullptr) count = 0;
  char* joined = block;
  char* part = block + joinedSize;
  for (int i = 0; i < count; ++i) {
    const Piece& piece = pieces[i];
    parts[i] = part;
    if (piece.length > 0) {
      std::memcpy(part, piece.start, piece.length);
      std::memcpy(joined, piece.start, piece.length);
    }
    part[piece.length] = '\0';
    part += piece.length + 1;
    joined += piece.length;
    if (i + 1 < count) *joined++ = ' ';
  }
  static_cast<void>(capacity);
  if (block != nullptr) {
    kiv::content::setTextEntries(block, count);
    *joined = '\0';
    if (trimWhole) {
      const std::string_view trimmed =
          trimSpacesAndLineFeeds(std::string_view(block, static_cast<std::size_t>(joined - block)));
      if (!trimmed.empty() && trimmed.data() != block) std::memmove(block, trimmed.data(), trimmed.size());
      block[trimmed.size()] = '\0';
    }
  }
  whole = block;
  kiv::content::freeText(old);
}

}  // namespace

void KivPhrase::set(const char* value) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  Piece pieces[maxParts];
  const std::string_view source = viewOf(value);
  partCount = cutPieces(source.data(), source.size(), '|', false, pieces, maxParts);
  storePieces(pieces, partCount, true, text, parts, maxParts);
}

char* KivPhrase::get() const { return text; }
int KivPhrase::getPartCount() const { return partCount; }
char* KivPhrase::getPart(int i) const {
  return i >= 0 && i < partCount && i < usedParts(text, maxParts) ? parts[i] : nullptr;
}

int KivPhrase::createParts(const char* value, char** pieces, char** whole, char* separators) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  Piece found[maxParts];
  const std::string_view source = viewOf(value);
  const std::string_view set = viewOf(separators);
  const int count = set.size() == 1 ? cutPieces(source.data(), source.size(), set[0], true, found, maxParts)
                                    : cutPiecesAtAny(source, set, found, maxParts);
  storePieces(found, count, false, *whole, pieces, maxParts);
  return count;
}

bool KivPhrase::setTranslation(const char* value) {
  char separators[] = "|";
  int count = createParts(value, translationParts, &translation, separators);
  if (partCount == 0) {
    partCount = count;
    return true;
  }
  return count == partCount;
}

char* KivPhrase::getTranslation() const { return translation; }
char* KivPhrase::getTranslationPart(int i) const {
  return i >= 0 && i < partCount && i < usedParts(translation, maxParts) ? translationParts[i] : nullptr;
}

bool KivPhrase::setPhonetic(const char* value) {
  char separators[] = " ";
  int count = createParts(value, phoneticParts, &phonetic, separators);
  if (partCount == 0) {
    partCount = count;
    return true;
  }
  return count == partCount;
}

char* KivPhrase::getPhonetic() const { return phonetic; }
char* KivPhrase::getPhoneticPart(int i) const {
  return i >= 0 && i < partCount && i < usedParts(phonetic, maxParts) ? phoneticParts[i] : nullptr;
}
