#include "loader/field_scanner.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kiv::loader {
namespace {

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

constexpr SeparatorTable kTables[] = {
    SeparatorTable(" :\n"), SeparatorTable(":"),   SeparatorTable(":\n"),
    SeparatorTable(": \n"), SeparatorTable(" \n"), SeparatorTable("\n"),
};

const SeparatorTable& tableOf(Separators separators) { return kTables[static_cast<int>(separators)]; }

// Where the field that starts at `at` ends: its first separator or terminator. No byte
// after `end` (a terminator) is read. Sixteen bytes a step where the processor has the
// instructions for it (every x86-64 does), then byte by byte.
unsigned char* fieldEnd(unsigned char* at, const unsigned char* end, const SeparatorTable& table) {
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
  at = fieldEnd(at, reinterpret_cast<const unsigned char*>(end_), table);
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
