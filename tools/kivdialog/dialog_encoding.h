#ifndef KIVDIALOG_DIALOG_ENCODING_H
#define KIVDIALOG_DIALOG_ENCODING_H

#include <string>

namespace kivdialog {

// Converts a plain text dialog into the scrambled encoding: one frame for each record the
// loader reads (each line without its line end), the version record first ("0.00.00.00"
// for a file that begins with its character record). False, with message set, when the
// input cannot be read as a dialog or the output cannot be written.
bool scrambleDialog(const std::string& in, const std::string& out, std::string* message);

// Converts a scrambled dialog into plain text: each frame becomes one line ending in "\n",
// so that scrambling the result gives the input back byte for byte. False, with message
// set, for input that is not scrambled, that breaks off inside a frame, or that holds a
// frame which one line cannot carry (one with a line end of its own).
bool unscrambleDialog(const std::string& in, const std::string& out, std::string* message);

}  // namespace kivdialog

#endif
