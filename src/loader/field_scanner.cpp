#include "loader/field_scanner.h"

#include <cstring>

namespace kiv::loader {
namespace {

// For each separator set: a flag for every byte that is a separator (the terminator is in no
// set), a flag for every byte that ends a field (the separators and the terminator), and
// the set as a text for strcspn.
struct SeparatorTable {
  bool member[256] = {};
  bool stop[256] = {};
  const char* set;
  constexpr explicit SeparatorTable(const char* characters) : set(characters) {
    stop[0] = true;
    for (; *characters != '\0'; ++characters) {
      member[static_cast<unsigned char>(*characters)] = true;
      stop[static_cast<unsigned char>(*characters)] = true;
    }
  }
};

constexpr SeparatorTable kTables[] = {
    SeparatorTable(" :\n"), SeparatorTable(":"),   SeparatorTable(":\n"),
    SeparatorTable(": \n"), SeparatorTable(" \n"), SeparatorTable("\n"),
};

const SeparatorTable& tableOf(Separators separators) { return kTables[static_cast<int>(separators)]; }

// Most fields (keys, labels, codes) end within a few bytes and are walked byte by byte;
// past this the rest of a longer field is searched with strcspn, many bytes a step.
constexpr int kShortField = 16;

// Where the field that starts at `at` ends: its first separator or the terminator. No byte
// after the terminator is read.
unsigned char* fieldEnd(unsigned char* at, const SeparatorTable& table) {
  for (int n = 0; n < kShortField; n += 4, at += 4) {
    if (table.stop[at[0]]) return at;
    if (table.stop[at[1]]) return at + 1;
    if (table.stop[at[2]]) return at + 2;
    if (table.stop[at[3]]) return at + 3;
  }
  return at + std::strcspn(reinterpret_cast<char*>(at), table.set);
}

}  // namespace

char* FieldScanner::take(Separators separators) {
  const SeparatorTable& table = tableOf(separators);
  auto* at = reinterpret_cast<unsigned char*>(position_);
  while (table.member[*at]) ++at;
  if (*at == '\0') {
    position_ = reinterpret_cast<char*>(at);
    return nullptr;
  }
  char* field = reinterpret_cast<char*>(at);
  at = fieldEnd(at, table);
  if (*at != '\0') *at++ = '\0';
  position_ = reinterpret_cast<char*>(at);
  return field;
}

char* FieldScanner::takeRest() {
  if (*position_ == '\0') return nullptr;
  char* rest = position_;
  position_ += std::strlen(position_);
  return rest;
}

}  // namespace kiv::loader
