#ifndef KIV_LOADER_FIELD_SCANNER_H
#define KIV_LOADER_FIELD_SCANNER_H

#include <cstddef>
#include <cstring>

namespace kiv::loader {

// The separator sets that split a dialog record into fields.
enum class Separators : int {
  SpaceColonNewline = 0,  // the keyword
  Colon,
  ColonNewline,
  ColonSpaceNewline,
  SpaceNewline,
  Newline,
};

// Splits a record into fields from left to right, in place. To take a field it skips every
// leading separator of the field's set, then takes the characters up to the next separator
// of the set (which is overwritten with a terminator and consumed) or to the end of the
// record. A field is missing (null) when nothing but separators remains; nothing remains
// after that. The record is a terminated text owned by the caller; fields point into it.
class FieldScanner {
 public:
  explicit FieldScanner(char* record)
      : position_(record), end_(record != nullptr ? record + std::strlen(record) : nullptr) {}
  // A record whose size is known: record[size] is a terminator (one may come earlier, and
  // ends the record there as well). (Inline: a scanner is made for every record, and one
  // made elsewhere and copied in costs a stalled load.)
  FieldScanner(char* record, std::size_t size)
      : position_(record), end_(record != nullptr ? record + size : nullptr) {}

  char* take(Separators separators);
  // All that remains, skipping nothing; null when nothing remains.
  char* takeRest();
  // What remains unscanned, without consuming it (empty at the end).
  const char* remaining() const { return position_; }

 private:
  char* position_;
  // A terminator at or after the record's end: the bytes up to it may be read.
  char* end_;
};

}  // namespace kiv::loader

#endif
