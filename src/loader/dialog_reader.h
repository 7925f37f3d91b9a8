#ifndef KIV_LOADER_DIALOG_READER_H
#define KIV_LOADER_DIALOG_READER_H

// Reads a character's dialog file record by record, in either of its two encodings: plain
// text (a record a line) or scrambled (length-framed records, each byte XORed with one key).
// One file is open at a time for the whole process; only the host's thread reads dialogs.

namespace kiv::loader {

// The caller's record buffer: a record holds at most kDialogRecordCapacity - 1 characters.
inline constexpr int kDialogRecordCapacity = 524288;
inline constexpr int kDialogRecordMaxLength = kDialogRecordCapacity - 1;

// The byte every character of a scrambled file is XORed with. Files scrambled with another
// key cannot be read.
inline constexpr unsigned char kDialogScrambleKey = 0x6B;

// Length of a version record ("1.10.00.00").
inline constexpr int kDialogVersionLength = 10;

// Opens the file, decides its encoding and consumes its version record. False when the file
// cannot be opened or is in neither encoding; nothing stays open then.
bool openDialogInput(const char* path);

// Reads the next record into buffer (kDialogRecordCapacity bytes) and terminates it. Returns
// the record's length (plain text: without its newline), or -1 at the end of the input, on a
// read error, or at a frame that cannot be delivered (broken off, or a length outside
// 0..kDialogRecordMaxLength).
int readDialogRecord(char* buffer);

// Closes whichever file is open. False when nothing was open.
bool closeDialogInput();

// The version text of the file opened last ("0.00.00.00" for a text file that begins with
// its character record).
const char* dialogVersionText();

// True when the file opened last is scrambled.
bool dialogInputIsScrambled();

// Where the record read last starts: its line in a plain text file, the number of its frame
// in a scrambled file (the version record is 1 in both). 0 before the first record.
int dialogRecordLine();

// True when reading ended at a scrambled frame that breaks off or whose length cannot be
// delivered, or at a read error, rather than at the end of the file.
bool dialogInputBrokenOff();

}  // namespace kiv::loader

#endif
