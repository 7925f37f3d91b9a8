/*
 * Turns a path into UTF-8 with single forward slashes, one input unit at a time, and tests names
 * meant to be a single path component. The nativePath overloads share the mapPath template, which
 * treats each 8-bit or 16-bit unit as one code point. A null path gives an empty string.
 */
#include "platform/paths.h"

#include <cstring>
#include <string>

namespace kiv::platform {
namespace {

// Units have at most 16 bits, so three bytes suffice: 0xE9 becomes 0xC3 0xA9.
void appendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

template <typename Unit>
void mapPath(const Unit* path, std::string& out) {
  // Cleared before path is read, so path must not point into out.
  out.clear();
  if (path == nullptr) return;
  out.reserve(std::char_traits<Unit>::length(path));  // the length of an ASCII path
  bool lastWasSeparator = false;
  for (const Unit* p = path; *p != 0; ++p) {
    // Through the unsigned type first: where char is signed, 0xE9 would otherwise widen to
    // 0xFFFFFFE9.
    const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(*p));
    const bool separator = c == U'\\' || c == U'/';
    if (separator) {
      if (!lastWasSeparator) out.push_back('/');
      lastWasSeparator = true;
      continue;
    }
    lastWasSeparator = false;
    appendCodePoint(out, c);
  }
}

template <typename Unit>
std::string mapPath(const Unit* path) {
  std::string out;
  mapPath(path, out);
  return out;
}

}  // namespace

std::string nativePath(const char* path) { return mapPath(path); }
std::string nativePath(const char16_t* path) { return mapPath(path); }
void nativePath(const char* path, std::string* native) { mapPath(path, *native); }

bool isPathComponent(const char* name, std::size_t maxLength) {
  if (name == nullptr || name[0] == '\0') return false;
  // Refuses ".." anywhere in the name, so "a..b" fails too.
  if (std::strcmp(name, ".") == 0 || std::strstr(name, "..") != nullptr) return false;
  std::size_t length = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    if (++length > maxLength) return false;
  }
  return true;
}

}  // namespace kiv::platform
