#include "vocabulary/audio_files.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/paths.h"

namespace kiv::vocabulary {

namespace {

bool opensByOpening(const char* path) {
  std::FILE* file = kiv::platform::openFile(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// A build meets few directories: a short list beats a map.
AudioFileCheck::Directory& AudioFileCheck::directory(std::string_view path) {
  for (Directory& known : directories_) {
    if (known.path == path) return known;
  }
  Directory& added = directories_.emplace_back();
  added.path = path;
  return added;
}

bool AudioFileCheck::inListing(Directory& directory, std::string_view name) {
  if (!directory.listed) {
    std::vector<kiv::platform::DirectoryEntry> entries;
    if (!kiv::platform::listDirectory(directory.path.c_str(), &entries)) {
      directory.unlistable = true;
      return false;
    }
    directory.listed = true;
    for (kiv::platform::DirectoryEntry& entry : entries) {
      if (!entry.directory && !entry.symbolicLink) directory.files.push_back(std::move(entry.name));
    }
    // The listing comes sorted by name already.
    if (!std::is_sorted(directory.files.begin(), directory.files.end())) {
      std::sort(directory.files.begin(), directory.files.end());
    }
  }
  // The listing spells names the file system's way; an ASCII name is the same there.
  const std::string native =
      isAscii(name) ? std::string() : kiv::platform::nativePath(std::string(name).c_str());
  const std::string_view wanted = isAscii(name) ? name : std::string_view(native);
  return std::binary_search(directory.files.begin(), directory.files.end(), wanted,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

bool AudioFileCheck::opens(const char* path) {
  const std::string_view text(path);
  const std::size_t separator = text.find_last_of("\\/");
  const std::string_view directoryPath =
      separator == std::string_view::npos ? "." : text.substr(0, separator + 1);
  const std::string_view name = separator == std::string_view::npos ? text : text.substr(separator + 1);
  Directory& where = directory(directoryPath);
  const bool plainName = !name.empty() && name != "." && name != "..";
  if (plainName && !where.unlistable && (where.listed || where.opened >= kOpensBeforeListing) &&
      inListing(where, name)) {
    return true;
  }
  ++where.opened;
  return opensByOpening(path);
}

}  // namespace kiv::vocabulary
