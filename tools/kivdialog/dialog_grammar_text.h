#ifndef KIVDIALOG_DIALOG_GRAMMAR_TEXT_H
#define KIVDIALOG_DIALOG_GRAMMAR_TEXT_H

#include <string>

namespace kivdialog {

// The grammar the library writes for the dialog at path loaded as the character called
// name, as 8-bit text (each UTF-16 code unit of the file narrowed to its byte). The grammar
// is written by the library's own writer into a private temporary folder, which is removed
// again. False, with message set, when the dialog cannot be read or has no player phrases.
bool dialogGrammarText(const std::string& path, const std::string& name, std::string* text,
                       std::string* message);

}  // namespace kivdialog

#endif
