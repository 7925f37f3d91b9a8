#ifndef KIV_LOADER_DIALOG_FILE_H
#define KIV_LOADER_DIALOG_FILE_H

namespace kiv::loader {

class DialogBuilder;

// Reads every record of the dialog file at path into builder, through one record buffer
// allocated for the call. False, with nothing read, when the file cannot be opened or is in
// neither encoding (or the buffer cannot be had).
bool readDialogFile(const char* path, DialogBuilder& builder);

// A name that can name a character: one path component of 1 or more characters, without
// "/", "\", ":", "..", control characters, and not "." nor the word list's name "wordList"
// in any case. (The name becomes part of the grammar and statistics files' paths.)
bool isDialogName(const char* name);

}  // namespace kiv::loader

#endif
