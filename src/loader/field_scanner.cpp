#include "loader/field_scanner.h"

#include <cstring>

namespace kiv::loader {
namespace {

// One table of 256 flags for each separator set; a byte is a separator when its flag is set.
// The terminator is in no set.
struct SeparatorTable {
  bool member[256] = {};
  constexpr explicit SeparatorTable(const char* set) {
    for (; *set != '\0'; ++set) member[static_cast<unsigned char>(*set)] = true;
  }
};

constexpr SeparatorTable kTables[] = {
    SeparatorTable(" :\n"), SeparatorTable(":"),   SeparatorTable(":\n"),
    SeparatorTable(": \n"), SeparatorTable(" \n"), SeparatorTable("\n"),
};

const SeparatorTable& tableOf(Separators separators) { return kTables[static_cast<int>(separators)]; }

}  // namespace

char* FieldScanner::take(Separators separators) {
  const bool* member = tableOf(separators).member;
  auto* at = reinterpret_cast<unsigned char*>(position_);
  while (member[*at]) ++at;
  if (*at == '\0') {
    position_ = reinterpret_cast<char*>(at);
    return nullptr;
  }
  char* field = reinterpret_cast<char*>(at);
  while (*at != '\0' && !member[*at]) ++at;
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
