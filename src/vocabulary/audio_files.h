#ifndef KIV_VOCABULARY_AUDIO_FILES_H
#define KIV_VOCABULARY_AUDIO_FILES_H

#include <string>
#include <string_view>
#include <vector>

namespace kiv::vocabulary {

// Whether the audio files of a word list build can be opened for reading. A build meets one
// clip file per word, mostly in a few directories: after the first few files of a directory
// have been opened one by one, the directory is listed once and its other files are looked
// up in the listing. A regular file in the listing counts as one that opens (the listing
// does not tell whether this process may read it); a name the listing does not hold as a
// regular file (a link, a directory, a missing file) is opened to be sure.
class AudioFileCheck {
 public:
  static constexpr int kOpensBeforeListing = 8;

  bool opens(const char* path);

 private:
  struct Directory {
    std::string path;  // as the clip names it, with its closing separator; "." for none
    int opened = 0;    // files of the directory checked by opening them
    bool listed = false;
    bool unlistable = false;
    std::vector<std::string> files;  // its regular files, sorted, as the file system names them
  };

  Directory& directory(std::string_view path);
  static bool inListing(Directory& directory, std::string_view name);

  std::vector<Directory> directories_;
};

}  // namespace kiv::vocabulary

#endif
