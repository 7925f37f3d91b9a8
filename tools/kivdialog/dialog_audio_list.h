#ifndef KIVDIALOG_DIALOG_AUDIO_LIST_H
#define KIVDIALOG_DIALOG_AUDIO_LIST_H

#include <string>
#include <vector>

namespace kivdialog {

// One audio clip of a dialog: its sound file and the text it speaks (that of the first
// phrase, part or synonym that names its label; empty when none does).
struct AudioClip {
  std::string label;
  std::string file;
  std::string text;
};

// The dialog's audio clips in file order, as the loader reads them for the character called
// name. False when the file cannot be read as a dialog.
bool listDialogAudio(const std::string& path, const std::string& name, std::vector<AudioClip>* clips);

}  // namespace kivdialog

#endif
