#include "dialog_start.h"

#include <cctype>
#include <cstdio>

#include "loader/dialog_reader.h"

namespace kivdialog {
namespace {

const std::string kVersionHint = std::string("begin the file with the line ") + kVersions[0];

// "1.10.00.00" and its kin: digits and dots, a dot after the first digits.
bool looksLikeVersion(const std::string& text) {
  // The casts matter because isdigit is undefined for negative values, which ISO 8859-1 letters
  // have where char is signed.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) == 0) return false;
  bool dot = false;
  // Spaces pass, so a version with a space behind it still counts. The first other character
  // decides at once: "1.0b" counts, as a letter after a dot; "1.0-2" does not, nor does "12x",
  // which has no dot yet.
  for (const char c : text) {
    if (c == '.')
      dot = true;
    else if (std::isdigit(static_cast<unsigned char>(c)) == 0 && c != ' ')
      return std::isalnum(static_cast<unsigned char>(c)) != 0 && dot;  // "1.10.00.0x"
  }
  return dot;
}

std::string firstBytes(const std::string& path, std::size_t most) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  bytes.resize(most);
  bytes.resize(std::fread(bytes.data(), 1, most, file));
  std::fclose(file);
  return bytes;
}

Diagnostic fault(std::string message, std::string hint) {
  return {1, 1, true, std::move(message), std::move(hint)};
}

}  // namespace

Diagnostic unreadableStart(const std::string& path) {
  const std::string start = firstBytes(path, 256);
  if (start.empty()) return fault("the file is empty", kVersionHint + ", then the character record");
  // rfind with position 0 can match only at the start. The byte order marks are tested before the
  // line, since a version behind one does not begin with a digit and would get only the general
  // message.
  if (start.rfind("\xEF\xBB\xBF", 0) == 0)
    return fault("the file is UTF-8 with a byte order mark; dialogs are ISO 8859-1",
                 "convert it: iconv -f UTF-8 -t ISO-8859-1//TRANSLIT " + path + " > " + path + ".latin1");
  if (start.rfind("\xFF\xFE", 0) == 0 || start.rfind("\xFE\xFF", 0) == 0)
    return fault("the file is UTF-16; dialogs are ISO 8859-1",
                 "convert it: iconv -f UTF-16 -t ISO-8859-1 " + path + " > " + path + ".latin1");
  // Without a line feed, find gives npos and everything read counts as the line.
  std::string line = start.substr(0, start.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (looksLikeVersion(line)) {
    std::string message = "the version line '" + line + "' has " + std::to_string(line.size()) +
                          " characters; the library takes only a first line of exactly " +
                          std::to_string(kiv::loader::kDialogVersionLength) + " as the version";
    if (line.back() == ' ') message += " (this one ends in a space)";
    return fault(message, std::string("write ") + kVersions[0]);
  }
  if (line.empty()) return fault("the first line is empty; it must be the version line", kVersionHint);
  // Indexing is valid here because the empty line has returned just above.
  if (line[0] == '#')
    return fault("the file begins with a comment; the first line must be the version line",
                 kVersionHint + " (comments may follow it)");
  return fault(
      "cannot be read as a dialog: the first line must be the version line or the character "
      "record, or the file must be scrambled",
      kVersionHint);
}

std::optional<Diagnostic> versionFault(const std::string& versionText) {
  // A version line that really holds this text passes too, such as one written by unscrambling a
  // dialog that had none.
  if (versionText == "0.00.00.00") return std::nullopt;
  for (const char* known : kVersions)
    if (versionText == known) return std::nullopt;
  if (looksLikeVersion(versionText))
    return fault("the version '" + versionText + "' is none the library knows (" + kVersions[1] + " or " +
                     kVersions[0] + ")",
                 std::string("write ") + kVersions[0]);
  return fault("the first line '" + versionText + "' has " +
                   std::to_string(kiv::loader::kDialogVersionLength) +
                   " characters, so it is read as the version line and skipped",
               kVersionHint);
}

}  // namespace kivdialog
