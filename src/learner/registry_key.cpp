/*
 * Compares a value in the registry with a text in the library's 8-bit form. The value's name goes
 * from UTF-16 to UTF-8 for the lookup, and the value read goes from UTF-8 to ISO 8859-1 before the
 * two are compared byte for byte, so case counts. A null argument or a value that cannot be read
 * gives false, the same answer as a mismatch.
 */
#include <string>

#include "kivApi/learner.h"
#include "platform/registry.h"

namespace {

// UTF-8 for the registry file's value names.
std::string utf8Of(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      // A surrogate pair becomes one character: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600, four bytes in UTF-8. A surrogate without its partner stays as it is and takes the
      // three-byte form.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The library's 8-bit form (ISO 8859-1) of a UTF-8 value; a character beyond it becomes "?",
// as a conversion to an 8-bit code page does.
std::string eightBitOf(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    char32_t code = c;
    if (c >= 0xC0 && c < 0xE0) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c < 0xF0) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0) {
      length = 4;
      code = c & 0x07;
    } else if (c >= 0x80) {
      code = U'?';  // a stray continuation byte
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        // Only the bytes before the break are consumed, so the byte that broke the sequence is
        // read again as a character of its own: 0xC3 0x41 gives "?A".
        length = k;
        code = U'?';
        break;
      }
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

}  // namespace

bool KivCompareRegistryKey(const char16_t* valueName, const char* text) {
  if (valueName == nullptr || text == nullptr) return false;
  std::string value;
  if (!kiv::platform::readRegistryValue(utf8Of(valueName).c_str(), &value)) return false;
  return eightBitOf(value) == text;
}
