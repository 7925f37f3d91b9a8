#ifndef KIVDIALOG_DIALOG_CHECK_H
#define KIVDIALOG_DIALOG_CHECK_H

#include <string>
#include <vector>

namespace kivdialog {

struct Diagnostic {
  int line = 1;    // the record's line (its frame number in a scrambled file)
  int column = 1;  // the byte of the record where the fault is, from 1
  bool error = false;
  std::string message;
  std::string hint;  // how to mend it, where that is known; empty otherwise
};

struct CheckResult {
  bool readable = false;  // the file opened as a dialog in one of its encodings
  bool scrambled = false;
  std::vector<Diagnostic> diagnostics;  // by line and column

  int errorCount() const;
  int warningCount() const;
};

struct CheckOptions {
  // The game folder whose clips and bitmaps the dialog names. Empty: the folder around the
  // file that holds Vorlant/data/dialogs; when there is none, files are not looked for.
  std::string game;
};

// Reads the dialog file as the library's loader does, as the character called name (which
// prefixes its labels), and reports every fault of its bytes, its records and the
// conversation they make up. Texts in the messages are ISO 8859-1, as in the file. Reads the
// dialog and looks for the files it names; writes nothing.
CheckResult checkDialog(const std::string& path, const std::string& name, const CheckOptions& options = {});

// "FILE:LINE:COLUMN: error: message", and "\n  hint: ..." when there is a hint.
std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// The character name a dialog file stands for when none is given: its file name without the
// folder and the extension.
std::string defaultCharacterName(const std::string& path);

}  // namespace kivdialog

#endif
