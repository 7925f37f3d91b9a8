#include "text_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace kivdialog {
namespace {

// Converts all of in with glibc's iconv; false when a byte sequence is invalid in `from` or
// a character has no form in `to`.
bool convert(const char* from, const char* to, std::string_view in, std::string* out) {
  iconv_t converter = iconv_open(to, from);
  // iconv_open's failure value is the pointer of all bits set.
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;  // NOLINT(performance-no-int-to-ptr)
  out->clear();
  std::string input(in);
  char* source = input.data();
  std::size_t sourceLeft = input.size();
  bool ok = true;
  while (sourceLeft > 0 && ok) {
    char chunk[256];
    char* target = chunk;
    std::size_t targetLeft = sizeof chunk;
    const std::size_t result = iconv(converter, &source, &sourceLeft, &target, &targetLeft);
    out->append(chunk, sizeof chunk - targetLeft);
    ok = result != static_cast<std::size_t>(-1) || errno == E2BIG;
  }
  iconv_close(converter);
  return ok;
}

std::size_t firstNonAscii(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return i;
  return std::string_view::npos;
}

// The bytes of the UTF-8 sequence a lead byte opens (1 for a byte that opens none).
std::size_t sequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

EncodingFault encodingFault(std::string_view bytes) {
  EncodingFault fault;
  const std::size_t first = firstNonAscii(bytes);
  if (first == std::string_view::npos) return fault;
  std::string decoded;
  if (convert("UTF-8", "UTF-32LE", bytes, &decoded)) {
    fault.kind = EncodingFault::Kind::Utf8;
    fault.offset = first;
    fault.length = sequenceLength(static_cast<unsigned char>(bytes[first]));
    std::string latin1;
    if (convert("UTF-8", "ISO-8859-1", bytes.substr(first, fault.length), &latin1)) fault.character = latin1;
    fault.fitsLatin1 = convert("UTF-8", "ISO-8859-1", bytes, &latin1);
    return fault;
  }
  for (std::size_t i = first; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 && byte <= 0x9F && byte != 0x92) {
      fault.kind = EncodingFault::Kind::Windows1252;
      fault.offset = i;
      fault.length = 1;
      return fault;
    }
  }
  return fault;
}

std::string forTerminal(const std::string& latin1) {
  const char* codeset = nl_langinfo(CODESET);
  std::string utf8;
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 &&
      convert("ISO-8859-1", "UTF-8", latin1, &utf8))
    return utf8;
  return latin1;
}

}  // namespace kivdialog
