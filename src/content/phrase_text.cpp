// The phrase's text, translation and phonetic spelling, each split into parts.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "content/record_text.h"
#include "kivApi/phrase.h"

using kiv::content::releaseText;
using kiv::content::replaceText;
using kiv::content::trimSpaces;
using kiv::content::trimSpacesAndLineFeeds;
using kiv::content::viewOf;

namespace {

enum class PieceTrim { Spaces, SpacesAndLineFeeds };

// Cuts the text at every separator character into up to `capacity` parts, dropping empty
// pieces and trimming the others; the parts after the last one stored are released.
int splitParts(std::string_view text, std::string_view separators, PieceTrim trim, char** parts,
               int capacity) {
  int n = 0;
  std::size_t pos = 0;
  while (pos <= text.size() && n < capacity) {
    std::size_t end = text.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(pos, end - pos);
    if (!piece.empty()) {
      replaceText(parts[n++], trim == PieceTrim::Spaces ? trimSpaces(piece) : trimSpacesAndLineFeeds(piece));
    }
    pos = end + 1;
  }
  for (int i = n; i < capacity; ++i) releaseText(parts[i]);
  return n;
}

// The parts joined with one space between each two, as a new allocated text (null when
// memory runs out).
char* joinParts(char* const* parts, int count) {
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) length += (parts[i] ? std::strlen(parts[i]) : 0) + 1;
  auto* joined = static_cast<char*>(std::malloc(length + 1));
  if (!joined) return nullptr;
  char* out = joined;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out++ = ' ';
    std::size_t partLength = parts[i] ? std::strlen(parts[i]) : 0;
    if (partLength > 0) std::memcpy(out, parts[i], partLength);
    out += partLength;
  }
  *out = '\0';
  return joined;
}

}  // namespace

void KivPhrase::set(const char* value) {
  partCount = splitParts(viewOf(value), "|", PieceTrim::Spaces, parts, maxParts);
  char* joined = joinParts(parts, partCount);
  replaceText(text, trimSpacesAndLineFeeds(viewOf(joined)));
  std::free(joined);
}

char* KivPhrase::get() const { return text; }
int KivPhrase::getPartCount() const { return partCount; }
char* KivPhrase::getPart(int i) const { return i >= 0 && i < partCount ? parts[i] : nullptr; }

int KivPhrase::createParts(const char* value, char** pieces, char** whole, char* separators) {
  int count = splitParts(viewOf(value), viewOf(separators), PieceTrim::SpacesAndLineFeeds, pieces, maxParts);
  char* joined = joinParts(pieces, count);
  std::free(*whole);
  *whole = joined;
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
