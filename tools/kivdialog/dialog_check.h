#ifndef KIVDIALOG_DIALOG_CHECK_H
#define KIVDIALOG_DIALOG_CHECK_H

#include <string>
#include <vector>

namespace kivdialog {

struct Diagnostic {
  int line = 0;  // the record's line (its frame number in a scrambled file); 0: the file
  bool error = false;
  std::string message;
};

struct CheckResult {
  bool readable = false;  // the file opened as a dialog in one of its encodings
  bool scrambled = false;
  std::vector<Diagnostic> diagnostics;  // by line

  int errorCount() const;
  int warningCount() const;
};

// Reads the dialog file as the library's loader does, as the character called name (which
// prefixes its labels), and reports every fault of its records and of the conversation they
// make up. Touches no file but the dialog.
CheckResult checkDialog(const std::string& path, const std::string& name);

// "FILE:LINE: error: message" (or "FILE: ..." for the file as a whole).
std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// The character name a dialog file stands for when none is given: its file name without the
// folder and the extension.
std::string defaultCharacterName(const std::string& path);

}  // namespace kivdialog

#endif
