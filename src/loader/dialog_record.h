#ifndef KIV_LOADER_DIALOG_RECORD_H
#define KIV_LOADER_DIALOG_RECORD_H

#include <cstddef>

#include "loader/dialog_keyword.h"
#include "loader/field_scanner.h"

namespace kiv::loader {

// The fields of each record kind, in record order. A field is null when it is missing.
namespace field {
// Character and bitmap records.
inline constexpr int kName = 0;
inline constexpr int kBitmap = 0;
// Phrase records (character and player).
inline constexpr int kText = 0;
inline constexpr int kResponses = 1;
inline constexpr int kAction = 2;
inline constexpr int kAudio = 3;
inline constexpr int kAudioLabels = 4;
inline constexpr int kHelpLabels = 5;
// Synonym records: the text, then the audio label.
inline constexpr int kSynonymAudio = 1;
// Audio records: the value (all that follows the keyword).
inline constexpr int kValue = 0;
// Help records.
inline constexpr int kHelpWord = 0;
inline constexpr int kPartOfSpeech = 1;
inline constexpr int kHelpTranslation = 2;
inline constexpr int kHelpText = 3;
// Goal records; translation and phonetic records hold only kValue.
inline constexpr int kGoalText = 0;
inline constexpr int kPrimaryBitmap = 1;
inline constexpr int kSecondaryBitmap = 2;
}  // namespace field

inline constexpr int kMaxRecordFields = 6;

// One record of a dialog file, split into the fields its kind has. Every text points into
// the record buffer given to DialogRecordScanner::begin.
struct DialogRecord {
  DialogRecordKind kind = DialogRecordKind::Unknown;
  char* keyword = nullptr;
  char* fields[kMaxRecordFields] = {};
  int fieldCount = 0;  // the fields the kind's layout has (present or not)
  // The number of the first field a record of this kind must have and lacks, or -1. A
  // record of kind Unknown, or one that lacks a required field, is malformed.
  int missingField = -1;
  // The text after the last field of the layout, which the record's kind ignores.
  const char* ignored = "";
  // The record came from the rest of a character or bitmap record's line.
  bool further = false;

  bool malformed() const { return kind == DialogRecordKind::Unknown || missingField >= 0; }
  // Back to a new record's values, member by member (a new record copied in costs more, for
  // every line of a dialog).
  void reset() {
    kind = DialogRecordKind::Unknown;
    keyword = nullptr;
    for (char*& value : fields) value = nullptr;
    fieldCount = 0;
    missingField = -1;
    ignored = "";
    further = false;
  }
};

// Reads the records out of the buffers the dialog reader delivers, one file at a time. A
// buffer usually holds one record; a character or bitmap record passes what follows its
// name on the line on as the keyword of a further record. Comments, empty records, records
// of separators alone and "phoneticLibrary" records give nothing.
class DialogRecordScanner {
 public:
  // Starts a file: no character record met yet.
  void reset() { characterMet_ = false; }

  // Starts on one buffer (terminated; split in place), of size characters before its
  // terminator when the caller knows it (a terminator may come earlier and ends it there).
  void begin(char* buffer);
  void begin(char* buffer, std::size_t size);
  // The next record of the buffer; false when there is none left.
  bool next(DialogRecord* record);

  bool characterMet() const { return characterMet_; }

 private:
  void scanFields(DialogRecord* record);

  FieldScanner scanner_{nullptr};
  char* pendingKeyword_ = nullptr;
  bool started_ = false;
  bool characterMet_ = false;
};

}  // namespace kiv::loader

#endif
