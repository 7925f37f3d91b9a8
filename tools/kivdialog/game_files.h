#ifndef KIVDIALOG_GAME_FILES_H
#define KIVDIALOG_GAME_FILES_H

#include <set>
#include <string>

namespace kivdialog {

// The files of the game a dialog belongs to: where its clips and bitmaps must be.
class GameFiles {
 public:
  // folder: the game folder (the one holding Vorlant/data/dialogs); empty for none, and then
  // every file counts as present.
  explicit GameFiles(std::string folder);

  // The nearest folder around the file (the file's own folder first) that holds
  // Vorlant/data/dialogs; empty when there is none.
  static std::string folderAround(const std::string& dialogPath);

  bool known() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  bool hasSoundsFolder() const;
  // A clip's sound file is found as the host finds it: as written, relative to the game
  // folder, or in Vorlant/data/sounds/.
  bool clipExists(const std::string& file) const;
  // Where a game keeps its pictures is its own affair: a bitmap is found as written, or as a
  // file of that name anywhere in the game folder.
  bool bitmapExists(const std::string& file) const;

 private:
  std::string folder_;
  mutable bool indexed_ = false;
  mutable std::set<std::string> names_;  // the names of every file in the game folder
};

// The folder the host reads the clips from, relative to the game folder.
inline constexpr const char* kSoundsFolder = "Vorlant/data/sounds";

}  // namespace kivdialog

#endif
