#ifndef KIV_LOADER_DIALOG_BUILDER_H
#define KIV_LOADER_DIALOG_BUILDER_H

#include <string>
#include <vector>

#include "kivApi/phrase.h"
#include "loader/dialog_record.h"

class KivAudio;
class KivCharacter;
class KivHelp;
class KivProfile;

namespace kiv::loader {

// Most goal records of one file that make goals; later ones leave their phrase no goal.
inline constexpr int kMaxGoalsPerFile = 100;
// The character's name: it prefixes every phrase label and names the grammar and
// statistics files.
inline constexpr int kLabelPrefixSize = 64;

// What one record did, for the tools that report on dialog files.
struct RecordOutcome {
  // The record's new phrase (phrase and synonym records) or the phrase it applies to
  // (translation, phonetic and goal records); null when there is none, or when the record
  // was malformed and its phrase destroyed.
  KivPhrase* phrase = nullptr;
  // The record changed the character (for a target record: its phrase was found and the
  // value present).
  bool applied = false;
  // Translation and phonetic records: the value has as many parts as the phrase.
  bool partCountAgrees = true;
  // A goal record with both bitmaps whose phrase was not made a goal, because the file's
  // goal list was full.
  bool goalListFull = false;
  // An earlier record of the same label in the same table was replaced.
  bool replacedEarlier = false;
};

// Told about every record a DialogBuilder takes.
class DialogBuildListener {
 public:
  virtual ~DialogBuildListener() = default;
  // After the record took effect (or was found malformed). The record's fields may have
  // been trimmed in place.
  virtual void onRecord(const DialogRecord& record, const RecordOutcome& outcome) = 0;
};

// Fills a character from the records of one dialog file, in file order: phrases into the
// tables their speaker and type choose, audio clips and help entries by label, and the
// translations, phonetic spellings and goals of phrases loaded before them. A malformed
// record has no effect on the character (its new phrase is destroyed) and none on the
// records after it. A record that replaces an earlier one of the same label (or of a label the
// table counts as the same) takes its place; finish() destroys the records so displaced,
// except the file's goals (the goal list still points to them).
class DialogBuilder {
 public:
  // name: the character's name, cut to kLabelPrefixSize - 1 characters; it is set on the
  // character at once. profile: whose names fill "[name]" (may be null).
  DialogBuilder(KivCharacter* character, const char* name, const KivProfile* profile,
                DialogBuildListener* listener = nullptr);
  DialogBuilder(const DialogBuilder&) = delete;
  DialogBuilder& operator=(const DialogBuilder&) = delete;

  // Takes one buffer as the dialog reader delivered it (split in place): terminated, and of
  // size characters before its terminator when the caller knows it.
  void addRecords(char* buffer);
  void addRecords(char* buffer, std::size_t size);
  // After the last record: destroys the records that later ones displaced from the tables.
  void finish();

  const char* labelPrefix() const { return labelPrefix_; }
  // The phrases made goals by this file, in file order.
  const std::vector<KivPhrase*>& goals() const { return goals_; }

 private:
  void apply(DialogRecord& record, RecordOutcome* outcome);
  void addPhraseRecord(DialogRecord& record, RecordOutcome* outcome);
  void addAudioRecord(DialogRecord& record, RecordOutcome* outcome);
  void addHelpRecord(DialogRecord& record, RecordOutcome* outcome);
  void applyTargetRecord(DialogRecord& record, RecordOutcome* outcome);
  KivPhrase* findTarget(const char* keyword);
  // head (one of the label heads below) followed by key, cut to a label's length.
  void formLabel(const char* head, const char* key, char (&label)[KivPhrase::labelSize]) const;

  KivCharacter* character_;
  const KivProfile* profile_;
  DialogBuildListener* listener_;
  DialogRecordScanner scanner_;
  DialogRecord record_;  // the record at hand, reused from line to line
  char labelPrefix_[kLabelPrefixSize] = {};
  char lowerPrefix_[kLabelPrefixSize] = {};  // the prefix lowercased, as target labels need it
  // The prefix and the hyphen, as written and lowercased, cut to a label's length.
  char labelHead_[KivPhrase::labelSize] = {};
  char lowerLabelHead_[KivPhrase::labelSize] = {};
  std::size_t labelHeadLength_ = 0;
  std::vector<KivPhrase*> goals_;
  // Every record this builder put into a table, displaced or not.
  std::vector<KivPhrase*> phrases_;
  std::vector<KivAudio*> audio_;
  std::vector<KivHelp*> help_;
  // Adds that left their table's count as it was (an earlier record displaced, or the add
  // refused): only then has finish() records to look for.
  int unheld_ = 0;
  // The text of the record at hand with the names filled in, reused from record to record.
  std::string scratch_;
};

// The label of a character or player phrase: the prefix, a hyphen and the key, cut to the
// 31 characters of a label (the phrase lowercases it when it stores it).
void formPhraseLabel(const char* prefix, const char* key, char (&label)[KivPhrase::labelSize]);

}  // namespace kiv::loader

#endif
