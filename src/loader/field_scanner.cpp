/*
 * Hands out a record's tail unsplit and parks the scanner on its terminator, so a second call
 * gives null.
 */
#include "loader/field_scanner.h"

#include <cstring>

namespace kiv::loader {

char* FieldScanner::takeRest() {
  if (*position_ == '\0') return nullptr;
  char* rest = position_;
  position_ += std::strlen(position_);
  return rest;
}

}  // namespace kiv::loader
