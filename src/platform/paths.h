#ifndef KIV_PLATFORM_PATHS_H
#define KIV_PLATFORM_PATHS_H

#include <cstddef>
#include <string>

namespace kiv::platform {

// The library writes paths the Windows way (".\Vorlant\data\dialogs\"). Every path it opens
// goes through here: "\" becomes the native separator, a doubled separator counts as one, and
// the 8-bit text (ISO 8859-1) becomes the file system's encoding (UTF-8 on POSIX).
std::string nativePath(const char* path);

// The same into native, whose memory serves again: for many paths in a row.
void nativePath(const char* path, std::string* native);

// The same for a UTF-16 path (one code unit a character, as the library widens its texts).
std::string nativePath(const char16_t* path);

// True for a name that stays one path component wherever the library puts it: 1 to
// maxLength characters, not ".", without "..", "/", "\", ":" (a drive or a stream on
// Windows) or control characters. Names from the host or from files that become file or
// directory names are checked with it, so that none can lead out of its directory.
bool isPathComponent(const char* name, std::size_t maxLength);

}  // namespace kiv::platform

#endif
