/*
 * Tells whether the clips and bitmaps a dialog names are there, and finds the game folder by
 * walking up from the dialog file. File system errors count as absence and are not thrown.
 */
#include "game_files.h"

#include <algorithm>
#include <filesystem>

namespace kivdialog {
namespace {

namespace fs = std::filesystem;

// The library writes paths Windows-style.
std::string withSlashes(std::string path) {
  // Where the backslash is no separator, "pics\door.bmp" would otherwise be a single file name.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool isFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

}  // namespace

GameFiles::GameFiles(std::string folder) : folder_(std::move(folder)) {}

std::string GameFiles::folderAround(const std::string& dialogPath) {
  std::error_code code;
  fs::path at = fs::absolute(dialogPath, code).parent_path();
  for (; !code && !at.empty(); at = at.parent_path()) {
    std::error_code ignored;
    if (fs::is_directory(at / "Vorlant/data/dialogs", ignored)) return at.lexically_normal().string();
    // The root is its own parent, so without this stop the loop would not end.
    if (at == at.root_path()) break;
  }
  return "";
}

bool GameFiles::hasSoundsFolder() const {
  std::error_code ignored;
  return !known() || fs::is_directory(fs::path(folder_) / kSoundsFolder, ignored);
}

bool GameFiles::clipExists(const std::string& file) const {
  if (!known()) return true;
  const std::string path = withSlashes(file);
  return isFile(fs::path(folder_) / path) || isFile(fs::path(folder_) / kSoundsFolder / path);
}

bool GameFiles::bitmapExists(const std::string& file) const {
  if (!known()) return true;
  const std::string path = withSlashes(file);
  if (isFile(fs::path(folder_) / path)) return true;
  // The folder is walked once, at the first bitmap missing from its written path, and files added
  // later go unnoticed. Only bare names are kept, so old/door.bmp satisfies pics/door.bmp. This
  // fills members in a const method without a lock, so threads must not share the object.
  if (!indexed_) {
    indexed_ = true;
    std::error_code code;
    for (fs::recursive_directory_iterator it(folder_, code), end; !code && it != end; it.increment(code))
      if (it->is_regular_file(code)) names_.insert(it->path().filename().string());
  }
  return names_.count(fs::path(path).filename().string()) > 0;
}

}  // namespace kivdialog
