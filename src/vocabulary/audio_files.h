#ifndef KIV_VOCABULARY_AUDIO_FILES_H
#define KIV_VOCABULARY_AUDIO_FILES_H

#include <string>
#include <vector>

#include "vocabulary/text_index.h"

namespace kiv::vocabulary {

// Whether the audio files of a word list build can be opened for reading. The build asks
// about each clip as it meets it and reads the answers when it writes its log: the files
// are then checked all at once, each distinct path once (phrases share clips), which costs
// far less than checks spread through the build. The answer is what opening the file would
// give: links followed, letter case as the file system has it, and a file this process may
// not read counts as one that does not open.
class AudioFileCheck {
 public:
  // The number of the path's check; a path asked about again keeps its number.
  int ask(const char* path);
  // Checks the paths asked about since the last time.
  void checkAll();
  // Whether the file of that check opens; false for a check not yet made.
  bool opens(int check) const;

 private:
  TextIndex<int> numbers_;
  PaddedText padded_;
  std::string paths_;                // the paths asked about, each with its terminator
  std::vector<std::size_t> starts_;  // where each path begins in paths_
  std::vector<char> answers_;        // for the paths checked so far
};

}  // namespace kiv::vocabulary

#endif
