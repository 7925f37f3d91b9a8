#ifndef KIV_PLATFORM_REGISTRY_H
#define KIV_PLATFORM_REGISTRY_H

#include <string>

namespace kiv::platform {

// The name of the environment variable that locates the registry file.
inline constexpr const char* kRegistryFileVariable = "KIV_REGISTRY_FILE";

// Our stand-in for a read-only registry: the values of the library's one key live in a
// text file of "name = value" lines (blank lines and lines starting with '#' or ';' are
// skipped; names compare without regard to ASCII case, as registry value names do), named
// by the environment variable KIV_REGISTRY_FILE. False when the variable is unset, the file
// cannot be read, or the value is not there.
bool readRegistryValue(const char* valueName, std::string* value);

}  // namespace kiv::platform

#endif
