#ifndef KIVDIALOG_DIALOG_START_H
#define KIVDIALOG_DIALOG_START_H

#include <optional>
#include <string>

#include "dialog_check.h"

namespace kivdialog {

// The version texts the library knows; the newest first.
inline constexpr const char* kVersions[] = {"1.10.00.00", "1.00.00.00"};

// Why the file does not open as a dialog, told from its first line.
Diagnostic unreadableStart(const std::string& path);

// The fault of the version record the reader took (at line 1), if any: a version the library
// does not know, or a first line that is taken for one only because it has 10 characters.
// "0.00.00.00" stands for a file that begins with its character record.
std::optional<Diagnostic> versionFault(const std::string& versionText);

}  // namespace kivdialog

#endif
