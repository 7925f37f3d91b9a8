// The phrase's text, translation and phonetic spelling, each split into parts.
#include <cstring>
#include <string_view>

#include "content/record_text.h"
#include "content/text_block.h"
#include "kivApi/phrase.h"

using kiv::content::BlockEntry;
using kiv::content::storeWholeAndParts;
using kiv::content::trimSpaces;
using kiv::content::trimSpacesAndLineFeeds;
using kiv::content::viewOf;
using kiv::content::WholeText;

namespace {

enum class PieceTrim { Spaces, SpacesAndLineFeeds };

// Where the next separator lies at or after pos, or the end of the text. One separator (the
// usual case) is found with memchr.
std::size_t nextSeparator(std::string_view text, std::size_t pos, std::string_view separators) {
  if (separators.size() == 1) {
    const void* hit = std::memchr(text.data() + pos, separators[0], text.size() - pos);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
                          : text.size();
  }
  for (; pos < text.size(); ++pos)
    if (separators.find(text[pos]) != std::string_view::npos) return pos;
  return text.size();
}

// Cuts the text at every separator character into up to `capacity` pieces, dropping empty
// pieces and trimming the others (a piece trimmed to nothing stays, empty).
int splitPieces(std::string_view text, std::string_view separators, PieceTrim trim, BlockEntry* pieces,
                int capacity) {
  int n = 0;
  std::size_t pos = 0;
  while (pos < text.size() && n < capacity) {
    const std::size_t end = nextSeparator(text, pos, separators);
    if (end > pos) {
      const std::string_view piece = text.substr(pos, end - pos);
      pieces[n++] =
          BlockEntry::of(trim == PieceTrim::Spaces ? trimSpaces(piece) : trimSpacesAndLineFeeds(piece));
    }
    pos = end + 1;
  }
  return n;
}

}  // namespace

void KivPhrase::set(const char* value) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry pieces[maxParts];
  partCount = splitPieces(viewOf(value), "|", PieceTrim::Spaces, pieces, maxParts);
  storeWholeAndParts(pieces, partCount, WholeText::JoinedTrimmed, text, parts, maxParts);
}

char* KivPhrase::get() const { return text; }
int KivPhrase::getPartCount() const { return partCount; }
char* KivPhrase::getPart(int i) const { return i >= 0 && i < partCount ? parts[i] : nullptr; }

int KivPhrase::createParts(const char* value, char** pieces, char** whole, char* separators) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry found[maxParts];
  const int count =
      splitPieces(viewOf(value), viewOf(separators), PieceTrim::SpacesAndLineFeeds, found, maxParts);
  storeWholeAndParts(found, count, WholeText::Joined, *whole, pieces, maxParts);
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
  return i >= 0 && i < partCount ? translationParts[i] : nullptr;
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
char* KivPhrase::getPhoneticPart(int i) const { return i >= 0 && i < partCount ? phoneticParts[i] : nullptr; }
