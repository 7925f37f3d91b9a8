#ifndef KIV_LOADER_FIELD_SCANNER_H
#define KIV_LOADER_FIELD_SCANNER_H

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How fields are found; inline, so that a record's scan makes no call per field.
namespace field_scan {

// For each separator set: a flag for every byte that is a separator (the terminator is in no
// set), a flag for every byte that ends a field (the separators and the terminator), and
// the set's characters (up to three, the first repeated to fill), each sixteen times over,
// for the wide search.
struct SeparatorTable {
  alignas(16) char repeated[3][16] = {};
  bool member[256] = {};
  bool stop[256] = {};
  constexpr explicit SeparatorTable(const char* set) {
    stop[0] = true;
    int length = 0;
    while (set[length] != '\0') ++length;
    for (int i = 0; i < 3; ++i)
      for (char& copy : repeated[i]) copy = set[i < length ? i : 0];
    for (int i = 0; set[i] != '\0'; ++i) {
      member[static_cast<unsigned char>(set[i])] = true;
      stop[static_cast<unsigned char>(set[i])] = true;
    }
  }
};

inline constexpr SeparatorTable kTables[] = {
    SeparatorTable(" :\n"), SeparatorTable(":"),   SeparatorTable(":\n"),
    SeparatorTable(": \n"), SeparatorTable(" \n"), SeparatorTable("\n"),
};

inline const SeparatorTable& tableOf(Separators separators) { return kTables[static_cast<int>(separators)]; }

// Where the field that starts at `at` ends: its first separator or terminator. No byte
// after `end` (a terminator) is read. Sixteen bytes a step where the processor has the
// instructions for it (every x86-64 does), then byte by byte. The wide search pays in the
// scan itself: reading and scanning the large benchmark dialog takes 1.35x as long byte by
// byte (bench_loader's BM_ReadAndScanRecords), though filling the character hides most of
// it (1.04x). The byte loop is the tail of every field, so the tests check it on every
// platform.
inline unsigned char* fieldEnd(unsigned char* at, const unsigned char* end, const SeparatorTable& table) {
#if defined(__SSE2__)
  const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(table.repeated[0]));
  const __m128i second = _mm_load_si128(reinterpret_cast<const __m128i*>(table.repeated[1]));
  const __m128i third = _mm_load_si128(reinterpret_cast<const __m128i*>(table.repeated[2]));
  const __m128i terminator = _mm_setzero_si128();
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, third), _mm_cmpeq_epi8(bytes, terminator)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned int>(mask));
    at += 16;
  }
#else
  static_cast<void>(end);
#endif
  while (!table.stop[*at]) ++at;
  return at;
}

}  // namespace field_scan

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

inline char* FieldScanner::take(Separators separators) {
  const field_scan::SeparatorTable& table = field_scan::tableOf(separators);
  auto* at = reinterpret_cast<unsigned char*>(position_);
  while (table.member[*at]) ++at;
  if (*at == '\0') {
    position_ = reinterpret_cast<char*>(at);
    return nullptr;
  }
  char* field = reinterpret_cast<char*>(at);
  at = field_scan::fieldEnd(at, reinterpret_cast<const unsigned char*>(end_), table);
  if (*at != '\0') *at++ = '\0';
  position_ = reinterpret_cast<char*>(at);
  return field;
}

}  // namespace kiv::loader

#endif
