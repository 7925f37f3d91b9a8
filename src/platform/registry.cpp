/*
 * Looks a value up by reading the whole registry file afresh on each call and scanning it line by
 * line. The first line whose name matches wins, and its value is copied out. When the lookup
 * fails, the caller's string is left as it was.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/files.h"

namespace kiv::platform {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The '\r' goes too, so lines ending in CRLF give the same values.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

bool readRegistryValue(const char* valueName, std::string* value) {
  if (valueName == nullptr || value == nullptr) return false;
  const char* file = std::getenv(kRegistryFileVariable);
  if (file == nullptr || *file == '\0') return false;
  std::vector<unsigned char> bytes;
  if (!readWholeFile(file, &bytes)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(start, end - start));
    // Advanced before the skips below, so that each continue moves on to the next line.
    start = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // Only the first '=' splits: "a = b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (kiv::ascii::equalsIgnoringCase(trim(line.substr(0, equals)), valueName)) {
      value->assign(trim(line.substr(equals + 1)));
      return true;
    }
  }
  return false;
}

}  // namespace kiv::platform
