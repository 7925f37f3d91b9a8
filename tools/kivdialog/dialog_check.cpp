/*
 * Checks a dialog file by loading it with the loader's own reader and builder and collecting
 * diagnostics on the way. checkDialog is the entry point: readDialog shows each buffer to a
 * RecordChecker before the builder splits it, and the builder then calls the checker back per
 * record with the outcome. When loading is done, checkConversation walks the resulting character
 * for faults that need the whole dialog, using the line and raw text the checker kept for its
 * phrases. The diagnostics are merged and sorted by position before the loaded content is
 * destroyed. The loader's line number, scrambled flag and broken-off flag are read through free
 * functions, so they describe the input read last.
 */
#include "dialog_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "content/label_list.h"
#include "dialog_start.h"
#include "game_files.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"
#include "loader/dialog_reader.h"
#include "loader/name_placeholder.h"
#include "text_encoding.h"

namespace kivdialog {
namespace {

using kiv::loader::DialogRecord;
using kiv::loader::DialogRecordKind;
using kiv::loader::RecordOutcome;
namespace field = kiv::loader::field;

// The limits are the library's buffer sizes less one, which leaves room for the terminating zero:
// a text exactly as long as the limit still fits uncut.
constexpr std::size_t kLabelLimit = KivPhrase::labelSize - 1;
constexpr std::size_t kActionLimit = KivPhrase::actionSize - 1;
constexpr std::size_t kNameLimit = kiv::loader::kLabelPrefixSize - 1;

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

Diagnostic diagnostic(int line, int column, bool error, std::string message, std::string hint = "") {
  return {line, column, error, std::move(message), std::move(hint)};
}

// Where a key stands in a record's text as a whole word (not as the start of a longer key):
// its offset, or npos.
std::size_t findKey(const std::string& text, std::size_t from, std::string_view key) {
  // Folds A to Z and nothing else, so the comparison does not depend on the locale and bytes above
  // 0x7F must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // The bound is written as a sum so that a key longer than the text, or a start beyond its end,
  // skips the loop; size() - key.size() would wrap around.
  for (std::size_t at = from; at + key.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < key.size() && lower(text[at + i]) == lower(key[i])) ++i;
    // A digit behind the match means a longer key: looking for "c1" in "c12:c1" rejects offset 0
    // because of the '2' and returns 4.
    const bool digitFollows = at + i < text.size() && text[at + i] >= '0' && text[at + i] <= '9';
    if (i == key.size() && !digitFollows) return at;
  }
  return std::string::npos;
}

// How a phrase record is laid out, for the hints.
constexpr const char* kPhraseLayoutHint =
    "a phrase record is KEY text:responses:action:audio[:part audio labels[:part help labels]] "
    "(none for no action)";

std::string counted(int n, const char* thing) {
  // The plural is made by adding an s, so the thing passed in must form its plural that way: 1
  // gives "1 part", 2 gives "2 parts", 0 gives "0 parts".
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::size_t lengthOf(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// Non-empty pieces between separators: the parts a phrase, translation or phonetic text has.
int countPieces(const char* text, const char* separators) {
  // Counts the places where a piece begins, so leading, trailing and doubled separators add
  // nothing: "|a||b|" split at '|' has 2 pieces. Null and empty text have 0. A blank is a piece
  // like another character unless it is among the separators.
  int count = 0;
  bool inPiece = false;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    const bool separator = std::strchr(separators, *c) != nullptr;
    if (!separator && !inPiece) ++count;
    inPiece = !separator;
  }
  return count;
}

// The labels a list names, read as the phrase reads it, uncapped.
int countLabels(const char* text, char kind) {
  // There are far more slots than a phrase has parts or responses, because the callers want the
  // number written in the file, including the surplus that they report as dropped.
  constexpr int kSlots = 256;
  char* slots[kSlots] = {};
  const int count = kiv::content::readLabelList(text, kind, true, slots, kSlots, 31);
  // The reader fills the slots with strings the caller must free. Slots it left alone are still
  // null from the initialiser, and std::free ignores null, so the whole array can be walked
  // whatever the count.
  for (char*& slot : slots) std::free(slot);
  return count;
}

// Works like countLabels but for response codes; the prefix is the character's name, which the
// reader needs to interpret the codes. A result of 0 is what checkPhrase reports as naming no
// phrase.
int countResponses(const char* codes, const char* prefix) {
  constexpr int kSlots = 256;
  char* slots[kSlots] = {};
  const int count = kiv::content::readResponseCodes(codes, prefix, slots, kSlots, 31);
  for (char*& slot : slots) std::free(slot);
  return count;
}

// Null counts as blank, so an absent field and one holding nothing but white space are treated
// alike by the callers.
bool isBlank(const char* text) {
  for (; text != nullptr && *text != '\0'; ++text)
    if (*text != ' ' && *text != '\n' && *text != '\r' && *text != '\t') return false;
  return true;
}

std::string withoutLineEnd(const char* text) {
  // Takes off line ends and spaces in whatever mixture they come: "clip.wav \r\n" becomes
  // "clip.wav". Leading spaces stay, and null gives an empty string.
  std::string out = text != nullptr ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

// Only the letters A to Z are folded; accented letters are compared byte by byte. Different
// lengths are settled first, which also keeps b[i] in range.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const char* phraseFieldName(int index) {
  switch (index) {
    case field::kText:
      return "text";
    case field::kResponses:
      return "response codes";
    case field::kAction:
      return "action";
    case field::kAudio:
      return "audio label";
    default:
      return "field";
  }
}

const char* helpFieldName(int index) {
  switch (index) {
    case field::kHelpWord:
      return "word";
    case field::kPartOfSpeech:
      return "part of speech";
    default:
      return "translation";
  }
}

const char* targetKindName(DialogRecordKind kind) {
  switch (kind) {
    case DialogRecordKind::Translation:
      return "translation";
    case DialogRecordKind::Phonetic:
      return "phonetic";
    // Goal is the default case here and in markerLetter. That holds because both are called from
    // checkTarget alone, which onRecord enters for translation, phonetic and goal records.
    default:
      return "goal";
  }
}

char markerLetter(DialogRecordKind kind) {
  switch (kind) {
    case DialogRecordKind::Translation:
      return 't';
    case DialogRecordKind::Phonetic:
      return 'p';
    default:
      return 'g';
  }
}

// Collects the faults of each record as the loader takes it.
class RecordChecker : public kiv::loader::DialogBuildListener {
 public:
  // The game files are kept by reference, so the GameFiles object must outlive the checker. The
  // name becomes the prefix of phrase labels and is expected already cut to kNameLimit; the path
  // is used in the conversion commands that finish() suggests.
  RecordChecker(std::string name, std::string path, const GameFiles& game)
      : name_(std::move(name)), path_(std::move(path)), game_(game) {}

  // A buffer as the reader delivered it, before the loader splits it into records.
  void beginBuffer(const char* buffer, std::size_t size);
  void onRecord(const DialogRecord& record, const RecordOutcome& outcome) override;
  // After the last record: the faults found over the file as a whole.
  void finish();

  // Where a loaded phrase's record stands, and its text as written.
  struct Site {
    int line = 1;
    std::string raw;
    // Both offsets count from 0, unlike diagnostic columns, and stay 0 for synonyms, so a search
    // in such a record begins at its first byte.
    std::size_t responses = 0;  // where the response codes begin in raw
    std::size_t labels = 0;     // where the part labels begin in raw
  };
  // Returns null for a phrase no record outcome has named. The pointer goes into the map and stays
  // good while the entry exists, even when later insertions rehash it.
  const Site* siteOf(const KivPhrase* phrase) const {
    auto it = sites_.find(phrase);
    return it != sites_.end() ? &it->second : nullptr;
  }
  int characterLine() const { return characterLine_; }

  std::vector<Diagnostic>& diagnostics() { return diagnostics_; }
  int lineOf(const KivPhrase* phrase) const {
    const Site* site = siteOf(phrase);
    return site != nullptr ? site->line : 1;
  }

 private:
  // at: where in the record the fault is (null: its first column).
  void error(std::string message, const char* at = nullptr, std::string hint = "") {
    // The line is taken from line_, so error() and warning() are for faults of the record at hand.
    // Faults of the whole file are pushed with their own line, as finish() does.
    diagnostics_.push_back(diagnostic(line_, columnOf(at), true, std::move(message), std::move(hint)));
  }
  void warning(std::string message, const char* at = nullptr, std::string hint = "") {
    diagnostics_.push_back(diagnostic(line_, columnOf(at), false, std::move(message), std::move(hint)));
  }
  int columnOf(const char* at) const {
    // Field pointers lead into the loader's buffer, so their distance from base_ is the column:
    // base_ + 4 is column 5. The position just behind the last byte is accepted too, since
    // recordEnd() points there when the last line has no line end. Other pointers fall back to
    // column 1.
    if (at == nullptr || at < base_ || at > base_ + raw_.size()) return 1;
    return static_cast<int>(at - base_) + 1;
  }
  // The end of the record, where a missing field would stand.
  const char* recordEnd() const {
    // The end is measured on the copy in raw_, because the loader may have altered the buffer
    // while splitting it. For "c1 Hola\n" the loop stops at 7, so a missing field is reported at
    // column 8.
    std::size_t end = raw_.size();
    while (end > 0 && (raw_[end - 1] == '\n' || raw_[end - 1] == '\r')) --end;
    return base_ + end;
  }
  void checkFiles(const DialogRecord& record);
  void limit(std::string_view what, std::string_view value, std::size_t length, std::size_t most,
             const char* at = nullptr) {
    // A length equal to the limit passes. The length comes separately from the value, so what is
    // quoted in the message may be a tidied form of the field.
    if (length > most)
      error(std::string(what) + " " + quoted(value) + " has " + std::to_string(length) +
                " characters, more than " + std::to_string(most) + "; it is cut",
            at);
  }
  void checkPhrase(const DialogRecord& record, const RecordOutcome& outcome);
  void checkGrammarWords(const char* text, bool learnerSays);
  void checkTarget(const DialogRecord& record, const RecordOutcome& outcome);

  std::string name_;
  std::string path_;
  const GameFiles& game_;
  std::vector<Diagnostic> diagnostics_;
  // Keyed by the address of the loaded phrase, which is how checkConversation finds its way from a
  // phrase back to the file. The entries hold copies of the text, as the read buffer is used again
  // for the next line.
  std::unordered_map<const KivPhrase*, Site> sites_;
  const char* base_ = nullptr;  // the buffer at hand
  std::string raw_;             // and its bytes as read
  // The records whose bytes are not ISO 8859-1: the first of each kind and how many.
  struct EncodingSite {
    int line = 0;
    int column = 1;
    EncodingFault fault;
    std::string shown;  // its bytes, as the library shows them
    int lines = 0;
  };
  EncodingSite utf8_;
  EncodingSite windows1252_;
  // Set once the missing sounds folder has been reported, since the same warning for every audio
  // record would bury the others.
  bool soundsReported_ = false;
  int characterLine_ = 1;
  int line_ = 0;
  // Line of the latest buffer whose first record was seen; onRecord compares against it to notice
  // a line that arrived in more than one buffer.
  int lastBufferLine_ = 0;
  bool characterMet_ = false;
  bool warnedBeforeCharacter_ = false;
};

void RecordChecker::beginBuffer(const char* buffer, std::size_t size) {
  // Must run before the builder gets the buffer: base_ lets field pointers be turned into columns,
  // and the copy keeps the bytes as written for recordEnd() and for the sites.
  base_ = buffer;
  raw_.assign(buffer, size);
  line_ = kiv::loader::dialogRecordLine();
  // A comment line is not examined for its encoding, so accents in comments cause no error.
  if (raw_.empty() || raw_[0] == '#') return;
  const EncodingFault fault = encodingFault(raw_);
  EncodingSite* site = fault.kind == EncodingFault::Kind::Utf8          ? &utf8_
                       : fault.kind == EncodingFault::Kind::Windows1252 ? &windows1252_
                                                                        : nullptr;
  if (site == nullptr) return;
  // The count rises for every affected buffer, but the place and the bytes are stored for the
  // first one alone, while lines is still 0.
  if (site->lines++ == 0) {
    site->line = line_;
    site->column = static_cast<int>(fault.offset) + 1;
    site->fault = fault;
    // Kept as raw bytes: printed as ISO 8859-1 they show what the library would display in place
    // of the intended character.
    site->shown = raw_.substr(fault.offset, fault.length);
  }
}

void RecordChecker::finish() {
  // The encoding is the file's: said once, where it first shows.
  auto andMore = [](int lines) {
    // The first line is already the diagnostic's position, so the rest is counted: 3 lines give "
    // (and on 2 more lines)", and 1 line gives nothing.
    return lines > 1 ? " (and on " + counted(lines - 1, "more line") + ")" : std::string();
  };
  if (utf8_.lines > 0) {
    const EncodingFault& fault = utf8_.fault;
    std::string message = "the file is UTF-8, not ISO 8859-1";
    if (!fault.character.empty())
      message += ": '" + fault.character + "' is written as " + std::to_string(fault.length) +
                 " bytes, which the library shows as '" + utf8_.shown + "'";
    // Pushed directly and not through error(), because line_ now stands at the last record while
    // this fault belongs to the first affected line.
    diagnostics_.push_back(diagnostic(utf8_.line, utf8_.column, true, message + andMore(utf8_.lines),
                                      std::string("convert it: iconv -f UTF-8 -t ISO-8859-1") +
                                          (fault.fitsLatin1 ? "" : "//TRANSLIT") + " " + path_ + " > " +
                                          path_ + ".latin1"));
  }
  if (windows1252_.lines > 0) {
    char hex[8];
    // The cast to unsigned char matters: where char is signed, a byte such as 0x93 would be
    // widened to a negative int and printed with leading F digits.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(windows1252_.shown[0]));
    diagnostics_.push_back(diagnostic(
        windows1252_.line, windows1252_.column, true,
        std::string("the byte ") + hex +
            " is a control character in ISO 8859-1 (the file looks Windows-1252)" +
            andMore(windows1252_.lines),
        "convert it: iconv -f WINDOWS-1252 -t ISO-8859-1//TRANSLIT " + path_ + " > " + path_ + ".latin1"));
  }
}

void RecordChecker::onRecord(const DialogRecord& record, const RecordOutcome& outcome) {
  line_ = kiv::loader::dialogRecordLine();
  // Runs before the switch, whose cases leave the method in many places; malformed records are
  // turned away inside checkFiles.
  checkFiles(record);
  // Records after the first in a buffer share its line, so only a buffer's first record is
  // compared. If that record has the same line as the previous buffer's, one line filled more than
  // one buffer and its tail was taken for a new record. Scrambled input is exempt from the test.
  if (!record.further) {
    if (line_ == lastBufferLine_ && !kiv::loader::dialogInputIsScrambled())
      error("the line is longer than " + std::to_string(kiv::loader::kDialogRecordMaxLength) +
            " characters and is read as several records");
    lastBufferLine_ = line_;
  }
  const std::string keyword = record.keyword;
  // The switch has no default, so a compiler that warns about unhandled enumerators will point
  // here when a record kind is added.
  switch (record.kind) {
    case DialogRecordKind::Character:
      characterMet_ = true;
      characterLine_ = line_;
      if (record.fields[field::kName] == nullptr)
        warning("character record without a name", recordEnd(), "write the name after \"character \"");
      return;
    case DialogRecordKind::Bitmap:
      if (record.malformed())
        error("bitmap record without its bitmap; the record is ignored", recordEnd(),
              "write the picture's file name after \"bitmap \"");
      return;
    case DialogRecordKind::Unknown:
      if (record.further)
        error("after the character's name only a single space may follow; " + quoted(keyword) +
                  " is read as a further record of no known kind and ignored",
              record.keyword, "end the line after the name");
      else if (keyword[0] == '#')
        error("a comment must begin with '#' in the first column; the record is ignored", record.keyword,
              "remove what stands before the '#'");
      else
        error(
            quoted(keyword) +
                " is no record keyword (records begin with c, u, s, h, a, \"character\" or \"bitmap\"); the "
                "record is ignored",
            record.keyword);
      return;
    case DialogRecordKind::Phrase:
    case DialogRecordKind::Synonym:
      checkPhrase(record, outcome);
      return;
    case DialogRecordKind::Audio:
      // The malformed case has to leave first, here and for help records: the limits below turn
      // fields into string views, and a string view cannot be made from a null pointer.
      if (record.malformed()) {
        error("audio record " + quoted(keyword) + " without its sound file; the record is ignored",
              recordEnd(), "write the sound file's name after the label: " + keyword + " clip.wav");
        return;
      }
      limit("audio label", keyword, keyword.size(), kLabelLimit);
      limit("sound file name", withoutLineEnd(record.fields[field::kValue]),
            lengthOf(record.fields[field::kValue]), KivAudio::fileNameSize - 1);
      if (outcome.replacedEarlier) warning("audio record " + quoted(keyword) + " replaces an earlier one");
      return;
    case DialogRecordKind::Help:
      if (record.malformed()) {
        error("help record " + quoted(keyword) + " lacks its " + helpFieldName(record.missingField) +
                  "; the record is ignored",
              recordEnd(), "a help record is LABEL word:part of speech:translation[:explanation]");
        return;
      }
      limit("help label", keyword, keyword.size(), kLabelLimit);
      limit("help word", record.fields[field::kHelpWord], lengthOf(record.fields[field::kHelpWord]),
            KivHelp::textSize - 1);
      limit("part of speech", record.fields[field::kPartOfSpeech],
            lengthOf(record.fields[field::kPartOfSpeech]), KivHelp::partOfSpeechSize - 1);
      limit("help translation", record.fields[field::kHelpTranslation],
            lengthOf(record.fields[field::kHelpTranslation]), KivHelp::translationSize - 1);
      if (outcome.replacedEarlier) warning("help record " + quoted(keyword) + " replaces an earlier one");
      return;
    case DialogRecordKind::Translation:
    case DialogRecordKind::Phonetic:
    case DialogRecordKind::Goal:
      checkTarget(record, outcome);
      return;
    case DialogRecordKind::PhoneticLibrary:
      return;
  }
}

void RecordChecker::checkPhrase(const DialogRecord& record, const RecordOutcome& outcome) {
  const std::string key = record.keyword;
  const bool synonym = record.kind == DialogRecordKind::Synonym;
  // A malformed phrase is not loaded, so one error is enough; the checks further down read fields
  // that may be absent. Field numbers are shared between kinds, so the synonym's audio field is
  // recognised by kind and number together.
  if (record.malformed()) {
    const char* missing = synonym && record.missingField == field::kSynonymAudio
                              ? "audio label"
                              : phraseFieldName(record.missingField);
    error(std::string(synonym ? "synonym" : "phrase") + " record " + quoted(key) + " lacks its " + missing +
              "; the phrase is not loaded",
          recordEnd(), synonym ? "a synonym record is KEY text:audio" : kPhraseLayoutHint);
    return;
  }
  // Reported for the first such phrase only; otherwise a misplaced character record would produce
  // a warning for each phrase above it.
  if (!characterMet_ && !warnedBeforeCharacter_) {
    warnedBeforeCharacter_ = true;
    warning("phrase records before the character record", record.keyword,
            "put the character record (character NAME) before the first phrase");
  }
  if (key[0] == 'C' || key[0] == 'U' || key[0] == 'S')
    warning(
        "key " + quoted(key) +
            " begins with an upper-case letter; speaker letters are read in lower case only, so it is loaded "
            "as a "
            "character phrase",
        record.keyword, "write the key in lower case");
  if (outcome.phrase != nullptr) {
    // A phrase that comes back at an address already in the map overwrites its entry, so the site
    // describes the record that was loaded last.
    Site& site = sites_[outcome.phrase];
    site.line = line_;
    site.raw = raw_;
    if (!synonym) {
      // columnOf counts from 1 and the search offsets from 0, hence the subtraction. Starting at
      // the response field keeps a key that also appears at the head of the record or in its text
      // from being taken for the response; labels are looked for from the audio field on for the
      // same reason.
      site.responses = static_cast<std::size_t>(columnOf(record.fields[field::kResponses]) - 1);
      site.labels = static_cast<std::size_t>(columnOf(record.fields[field::kAudio]) - 1);
    }
  }
  if (outcome.replacedEarlier)
    warning("phrase " + quoted(key) + " is loaded again and replaces the earlier one", record.keyword,
            "give one of them another key");

  // A phrase is stored under the character's name, a hyphen and the key, so the prefix uses up
  // part of the limit: with the name Ana, key c1 becomes "Ana-c1", 6 characters. A synonym is
  // measured by its bare key.
  const std::string label = synonym ? key : name_ + "-" + key;
  limit("label", label, label.size(), kLabelLimit, record.keyword);
  const char* text = record.fields[field::kText];
  // The number of parts is kept because the label lists at the end of the record are compared with
  // it.
  const int parts = countPieces(text, "|");
  if (parts > KivPhrase::maxParts)
    error("the text has " + std::to_string(parts) + " parts, more than " +
              std::to_string(KivPhrase::maxParts) + "; the rest are dropped",
          text, "join parts, or split the phrase");
  // "PLAYER" and "guidance..." stand for no text: nothing of them is said or drilled.
  const bool noText = std::strcmp(text, "PLAYER") == 0 || std::strncmp(text, "guidance", 8) == 0;
  // Keys beginning with u are the learner's, whose whole phrase goes into a grammar; other keys
  // are checked word by word.
  if (!synonym && !noText) checkGrammarWords(text, key[0] == 'u');
  if (synonym) {
    limit("audio label", record.fields[field::kSynonymAudio], lengthOf(record.fields[field::kSynonymAudio]),
          kLabelLimit, record.fields[field::kSynonymAudio]);
    return;
  }
  const char* codes = record.fields[field::kResponses];
  // The prefix must be the same cut name the labels are built with, so that codes are read as they
  // would be for this character.
  const int responses = countResponses(codes, name_.c_str());
  if (responses == 0)
    error("the response codes " + quoted(withoutLineEnd(codes)) +
              " name no phrase (c or u keys) and not \"end\"",
          codes, "list the keys of the phrases that may follow, or end");
  if (responses > KivPhrase::maxResponses)
    error(std::to_string(responses) + " responses, more than " + std::to_string(KivPhrase::maxResponses) +
              "; the rest are dropped",
          codes);
  const char* action = record.fields[field::kAction];
  // A record that leaves out its action has its audio label where the action belongs.
  if (countLabels(action, 'a') == 1 && std::strchr(action, 'a') == action &&
      std::strspn(action + 1, "0123456789") == std::strlen(action + 1)) {
    // An action such as "a12", one audio label made of an a and digits, shows that the field was
    // skipped and everything behind it has moved up by one. The method stops here, as the fields
    // that follow would be judged under the wrong names.
    error("phrase record " + quoted(key) + " lacks its action: the audio label " + quoted(action) +
              " stands where the action belongs",
          action, kPhraseLayoutHint);
    return;
  }
  limit("action", action, lengthOf(action), kActionLimit, action);
  limit("audio label", record.fields[field::kAudio], lengthOf(record.fields[field::kAudio]), kLabelLimit,
        record.fields[field::kAudio]);
  const struct {
    int index;
    char kind;
    const char* what;
  } lists[] = {{field::kAudioLabels, 'a', "audio labels"}, {field::kHelpLabels, 'h', "help labels"}};
  for (const auto& list : lists) {
    const char* labels = record.fields[list.index];
    // The label lists are optional, and a record without them is complete.
    if (labels == nullptr) continue;
    // Too many labels is an error, while a number that merely differs from the parts is a warning:
    // a three-part text with two audio labels gets the warning.
    const int count = countLabels(labels, list.kind);
    if (count > KivPhrase::maxParts)
      error(std::to_string(count) + " " + list.what + ", more than " + std::to_string(KivPhrase::maxParts),
            labels);
    else if (count != parts)
      warning("the text has " + counted(parts, "part") + " but " + std::to_string(count) + " " + list.what,
              labels, std::string("give each part one label (NONE for none), parts being separated by '|'"));
  }
}

// What a recognition grammar makes of a text it takes as words: brackets group words or make
// them optional, so the text heard is no longer the text written; an unmatched bracket, a
// rule reference or a comment mark stops the grammar from compiling at all.
struct GrammarFault {
  std::string mark;  // empty: none
  bool breaksCompile = false;
};

GrammarFault grammarFault(std::string_view text) {
  GrammarFault fault;
  std::string open;  // the brackets not yet closed
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool comment = c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*');
    // These marks break the grammar wherever they stand, so the scan ends at once, even if a
    // harmless bracket pair was seen before. A comment mark is reported with both its characters,
    // a rule reference with one.
    if (comment || c == '<' || c == '>') return {std::string(text.substr(i, comment ? 2 : 1)), true};
    if (c != '(' && c != '[' && c != ')' && c != ']') continue;
    // The first bracket is remembered for the message, even if the fault turns out to be a later
    // one left open.
    if (fault.mark.empty()) fault.mark = std::string(1, c);
    if (c == '(' || c == '[') {
      open.push_back(c);
    } else if (open.empty() || open.back() != (c == ')' ? '(' : '[')) {
      return {std::string(1, c), true};
    } else {
      open.pop_back();
    }
  }
  // Brackets still open at the end break the grammar. "(muy bien)" yields the mark "(" without
  // breaking it, whereas the single word "(muy" yields the same mark and does break it.
  fault.breaksCompile = !open.empty();
  return fault;
}

// A learner's phrase becomes a rule of the character's grammar, and each word of a
// character's phrase a rule of the classroom word list, both as written once the punctuation
// is removed (and the learner's name is in place of "[name]"). A word without a letter has no
// pronunciation, so nobody can say it.
void RecordChecker::checkGrammarWords(const char* text, bool learnerSays) {
  // The placeholder is replaced before the brackets are examined; left in place, "[name]" would
  // itself count as an optional group. The text put in is an ordinary word, so it passes the
  // letter test as well.
  std::string words = kiv::loader::replaceNamePlaceholder(withoutLineEnd(text).c_str(), "Name");
  // Part separators become blanks so that the last word of one part and the first of the next are
  // not joined into one.
  std::replace(words.begin(), words.end(), '|', ' ');
  kiv::normalizePhraseText(words.data());
  // The normalisation works in place on a C string and may end it earlier; without the resize,
  // stale bytes behind the new end would be split into words. The views in split point into this
  // string, so it must not change from here on.
  words.resize(std::strlen(words.c_str()));
  std::vector<std::string_view> split;
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    // Two blanks in a row give an empty stretch, which is passed over.
    if (end > start) split.emplace_back(words.data() + start, end - start);
    start = end + 1;
  }

  GrammarFault fault;
  if (learnerSays) {
    fault = grammarFault(words);
  } else {
    // A character's phrase is judged word by word because each word becomes a rule of its own: a
    // bracket pair spanning two words leaves both of them unbalanced. The first fault is kept
    // unless a later word has one that stops the compilation.
    for (std::string_view word : split) {
      const GrammarFault found = grammarFault(word);
      if (fault.mark.empty() || (found.breaksCompile && !fault.breaksCompile)) fault = found;
    }
  }
  if (!fault.mark.empty()) {
    const std::string what =
        "the text holds " + quoted(fault.mark) + ", which recognition grammars read as an ";
    // Looks up the mark in the text as written, since the column must refer to the record and not
    // to the normalised copy. If it is not found there, the null pointer leads to column 1.
    const char* at = std::strstr(text, fault.mark.c_str());
    const std::string hint = "write the words as they are said, without brackets, '<', '>' or '//'";
    if (fault.breaksCompile)
      error(what + "operator: " + (learnerSays ? "the character's grammar" : "the classroom word list") +
                " will not compile",
            at, hint);
    else
      error(what + "operator, so " +
                (learnerSays ? "the phrase is never matched when said"
                             : "its word is never matched in the classroom"),
            at, hint);
  }
  // A number in digits has no spoken form in the grammar.
  const char* digit = std::strpbrk(text, "0123456789");
  // Searched in the original text, so the pointer gives the column directly. The first number is
  // reported with all its digits: in "tengo 30" the quoted number is "30".
  if (digit != nullptr) {
    const std::size_t length = std::strspn(digit, "0123456789");
    error("the text holds the number " + quoted(std::string_view(digit, length)) + " in digits, so " +
              (learnerSays ? "the phrase can never be recognised" : "it cannot be drilled aloud"),
          digit, "write numbers as words, as they are said (treinta, not 30)");
  }
  // A stray bracket or sign often forms a word without letters, which would otherwise be reported
  // a second time under another name.
  if (!fault.mark.empty()) return;
  const auto isLetter = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // From 0xC0 upward ISO 8859-1 holds accented letters, except for the multiplication sign at
    // 0xD7 and the division sign at 0xF7. Signs such as the inverted question mark at 0xBF lie
    // below that range and do not count as letters.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7);
  };
  for (std::string_view word : split) {
    const bool hasDigit = word.find_first_of("0123456789") != std::string_view::npos;
    // Words with digits are left out because the number has just been reported above. One warning
    // per phrase is given, for the first word that has no letter.
    if (!hasDigit && std::none_of(word.begin(), word.end(), isLetter)) {
      warning("the word " + quoted(word) + " has no letter to pronounce, so " +
                  (learnerSays ? "the phrase can never be recognised" : "it cannot be drilled aloud"),
              std::strstr(text, std::string(word).c_str()), "write signs as words");
      return;
    }
  }
}

// The sound files and pictures the records name, looked for in the game folder.
void RecordChecker::checkFiles(const DialogRecord& record) {
  // Without a known game folder nothing can be looked up, so the check stays silent and does not
  // report every file as missing.
  if (!game_.known() || record.malformed()) return;
  auto missing = [&](const char* what, const std::string& file, const char* at, const std::string& hint) {
    warning(std::string(what) + " " + quoted(file) + " is not in the game folder " + game_.folder(), at,
            hint);
  };
  if (record.kind == DialogRecordKind::Audio) {
    const std::string file = withoutLineEnd(record.fields[field::kValue]);
    // A name containing "[name]" depends on the learner, and "none" stands for no clip, so neither
    // can be looked for on disk.
    if (file.empty() || file.find("[name]") != std::string::npos || equalsIgnoringCase(file, "none")) return;
    if (!game_.hasSoundsFolder()) {
      if (!soundsReported_)
        warning(std::string("the game folder has no ") + kSoundsFolder + ", so no clip can play",
                record.fields[field::kValue], std::string("put the sound files in ") + kSoundsFolder);
      soundsReported_ = true;
    } else if (!game_.clipExists(file)) {
      missing("the sound file", file, record.fields[field::kValue],
              std::string("put it in ") + kSoundsFolder + ", or correct the name");
    }
    return;
  }
  std::vector<const char*> bitmaps;
  if (record.kind == DialogRecordKind::Bitmap) bitmaps.push_back(record.fields[field::kBitmap]);
  if (record.kind == DialogRecordKind::Goal)
    bitmaps.insert(bitmaps.end(),
                   {record.fields[field::kPrimaryBitmap], record.fields[field::kSecondaryBitmap]});
  for (const char* bitmap : bitmaps) {
    // A goal may lack one or both of its pictures; checkTarget reports that, so here the null
    // entries are just skipped.
    if (bitmap == nullptr) continue;
    while (*bitmap == ' ') ++bitmap;
    const std::string file = withoutLineEnd(bitmap);
    if (file.empty() || file.find("[name]") != std::string::npos) continue;
    if (!game_.bitmapExists(file))
      missing("the bitmap", file, bitmap, "put the picture in the game folder, or correct the name");
  }
}

void RecordChecker::checkTarget(const DialogRecord& record, const RecordOutcome& outcome) {
  const std::string keyword = record.keyword;
  const char* kind = targetKindName(record.kind);
  char target[64];
  KivPhrase::KivSpeaker speaker = KivPhrase::KivSpeaker::Character;
  const bool hasSpeaker = kiv::loader::deriveTargetKey(record.keyword, target, sizeof target, &speaker);
  // Does not return, because the record still acts on the target phrase. The text in the ignored
  // part suggests that a phrase was meant whose key happens to look like a marked one, so the
  // reader is told how the key was understood.
  if (!isBlank(record.ignored))
    error(quoted(keyword) + " is read as a " + kind + " record of " + quoted(target) +
              " (its second or third letter is " + markerLetter(record.kind) + "), so " +
              quoted(withoutLineEnd(record.ignored)) + " is ignored",
          record.keyword, "phrase keys must not have t, p or g as their second or third letter");
  // The checks run from the key to the phrase to the value, and the first failure ends the method.
  // Once they are passed, outcome.phrase is known to be non-null, which the part count at the end
  // relies on.
  if (!hasSpeaker) {
    error(std::string(kind) + " record " + quoted(keyword) +
              " names no speaker (the first letter must be c, u or s in lower case); it has no effect",
          record.keyword);
    return;
  }
  if (outcome.phrase == nullptr) {
    error(std::string(kind) + " record " + quoted(keyword) + " applies to " + quoted(target) +
              ", which no phrase record above it loads; it has no effect",
          record.keyword, "put it after the record of " + quoted(target) + ", or correct the key");
    return;
  }
  if (record.malformed()) {
    error(std::string(kind) + " record " + quoted(keyword) + " without its " +
              (record.kind == DialogRecordKind::Goal ? "goal text" : "value") + "; it has no effect",
          recordEnd());
    return;
  }
  if (record.kind == DialogRecordKind::Goal) {
    if (record.fields[field::kPrimaryBitmap] == nullptr)
      warning("goal of " + quoted(target) + " has no primary bitmap; the phrase is not made a goal",
              recordEnd(), "a goal record is KEY goal text:bitmap:bitmap when reached");
    else if (record.fields[field::kSecondaryBitmap] == nullptr)
      warning("goal of " + quoted(target) + " has no secondary bitmap; the phrase is not made a goal",
              recordEnd(), "a goal record is KEY goal text:bitmap:bitmap when reached");
    if (outcome.goalListFull)
      error("more than " + std::to_string(kiv::loader::kMaxGoalsPerFile) + " goals in one file; " +
                quoted(target) + " is not made a goal",
            record.keyword);
    return;
  }
  const bool translation = record.kind == DialogRecordKind::Translation;
  // The two kinds are divided differently: a translation at '|', so a part may hold several words,
  // and a phonetic text at blanks and line ends, so "O-la ke tal" has 3 parts.
  const int count = countPieces(record.fields[field::kValue], translation ? "|" : " \n");
  if (count > KivPhrase::maxParts)
    error(std::string(kind) + " of " + quoted(target) + " has " + std::to_string(count) +
              " parts, more than " + std::to_string(KivPhrase::maxParts) + "; the rest are dropped",
          record.fields[field::kValue]);
  if (!outcome.partCountAgrees) {
    warning(std::string(kind) + " of " + quoted(target) + " has " + counted(count, "part") +
                ", the phrase has " + std::to_string(outcome.phrase->getPartCount()),
            record.fields[field::kValue],
            translation ? "separate the parts with '|', as in the phrase"
                        : "write one word a part, separated by spaces (join a part's syllables with '-')");
  }
}

// The phrases the character says and the learner may say, with the tables they are in.
std::vector<const KivPhrase*> conversationPhrases(KivCharacter& character) {
  std::vector<const KivPhrase*> out;
  // A phrase held by more than one of these tables would be listed, and its faults reported, once
  // for each.
  KivPhraseTable* tables[] = {character.getCharacterInitiatorHash(), character.getCharacterHash(),
                              character.getCharacterErrorResponseHash(), character.getPlayerInitiatorHash(),
                              character.getPlayerHash()};
  for (KivPhraseTable* table : tables)
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      if (item->record != nullptr) out.push_back(item->record);
  return out;
}

const KivPhrase* findPhrase(KivCharacter& character, const char* label) {
  const KivPhrase* phrase = character.getCharacterPhrase(label);
  // The character's phrases are searched first, so they win if both sides know the label. Null
  // means that neither does.
  return phrase != nullptr ? phrase : character.getPlayerPhrase(label);
}

bool isEnd(const char* label) { return equalsIgnoringCase(label, "end"); }

// Faults of the conversation as a whole: where responses lead, what no initiator reaches,
// and labels that no audio or help record defines.
// The key of a phrase: its label without the character's name and hyphen.
std::string keyOf(const char* label) {
  const std::string text = label != nullptr ? label : "";
  const std::size_t hyphen = text.find('-');
  // "Ana-c1" gives "c1", the form an author writes in the file. A label without a hyphen, such as
  // a synonym's, is returned whole, and null gives an empty string.
  return hyphen == std::string::npos ? text : text.substr(hyphen + 1);
}

// The keyword of a phrase's translation or phonetic record: the letter after the speaker.
std::string markedKey(const std::string& key, char letter) {
  // Puts the letter behind the speaker: c12 with t becomes ct12. An empty key is returned as it
  // is, because substr(1) on an empty string would throw.
  return key.empty() ? key : key.substr(0, 1) + letter + key.substr(1);
}

// Faults of the conversation as a whole: where responses lead, what no initiator reaches,
// labels that no audio or help record defines, and phrases without their translation or
// phonetic spelling.
void checkConversation(KivCharacter& character, const RecordChecker& records, std::vector<Diagnostic>* out) {
  const std::vector<const KivPhrase*> phrases = conversationPhrases(character);
  for (const KivPhrase* phrase : phrases) {
    const RecordChecker::Site* site = records.siteOf(phrase);
    const int line = site != nullptr ? site->line : 1;
    // The column of a key in the record, looked for from a field on.
    auto columnOf = [&](std::string_view key, std::size_t from) {
      const std::size_t at = site != nullptr ? findKey(site->raw, from, key) : std::string::npos;
      return at != std::string::npos ? static_cast<int>(at) + 1 : 1;
    };
    for (int i = 0; i < phrase->getResponseCount(); ++i) {
      const char* response = phrase->getResponse(i);
      // "end" closes the conversation and names no phrase, so it must be accepted before the
      // lookup. A response that leads nowhere is an error, while missing sounds, help and
      // spellings are warnings.
      if (isEnd(response) || findPhrase(character, response) != nullptr) continue;
      const std::string key = keyOf(response);
      out->push_back(diagnostic(line, columnOf(key, site != nullptr ? site->responses : 0), true,
                                "response " + quoted(response) + " names no phrase of the dialog",
                                "add a phrase record " + key + ", or correct the key"));
    }
    auto checkAudio = [&](const char* label) {
      if (label == nullptr || label[0] == '\0' || equalsIgnoringCase(label, "none")) return;
      if (character.getAudio(label) == nullptr)
        out->push_back(diagnostic(line, columnOf(label, site != nullptr ? site->labels : 0), false,
                                  "audio label " + quoted(label) + " has no audio record",
                                  std::string("add a record: ") + label + " clip.wav"));
    };
    checkAudio(phrase->getAudio());
    for (int i = 0; i < phrase->getPartCount(); ++i) {
      checkAudio(phrase->getAudioPart(i));
      const char* help = phrase->getHelpLabel(i);
      if (help != nullptr && std::strcmp(help, "NONE") != 0 && character.getHelp(help) == nullptr)
        out->push_back(diagnostic(
            line, columnOf(help, site != nullptr ? site->labels : 0), false,
            "help label " + quoted(help) + " has no help record",
            std::string("add a record: ") + help + " word:part of speech:translation:explanation"));
    }
    // What the learner reads beside the phrase; a phrase without words has none.
    if (phrase->getPartCount() == 0 || isBlank(phrase->get())) continue;
    const std::string key = keyOf(phrase->getLabel());
    const bool translated = !isBlank(phrase->getTranslation());
    const bool spelled = !isBlank(phrase->getPhonetic());
    // Nothing but the translation and phonetic check may follow this point in the loop, since a
    // complete phrase leaves it here.
    if (translated && spelled) continue;
    const std::string translation =
        markedKey(key, 't') + " the translation, its parts separated by '|', then ':'";
    const std::string phonetic = markedKey(key, 'p') + " the phonetic spelling, a word a part";
    std::string missing = !translated && !spelled ? "translation nor phonetic spelling"
                          : !translated           ? "translation"
                                                  : "phonetic spelling";
    out->push_back(diagnostic(line, 1, false, "phrase " + quoted(key) + " has no " + missing,
                              "add after it: " + (!translated ? translation : phonetic) +
                                  (!translated && !spelled ? "; and " + phonetic : "")));
  }

  // Every phrase a conversation can get to from an initiator, following responses.
  std::unordered_set<const KivPhrase*> reached;
  // A breadth-first search. insert() reports whether the phrase is new, and only new ones are
  // queued, so dialogs that loop back, such as c1 to u1 to c1, still come to an end.
  std::deque<const KivPhrase*> pending;
  for (KivPhraseTable* table : {character.getCharacterInitiatorHash(), character.getPlayerInitiatorHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      if (item->record != nullptr && reached.insert(item->record).second) pending.push_back(item->record);
  while (!pending.empty()) {
    const KivPhrase* phrase = pending.front();
    pending.pop_front();
    for (int i = 0; i < phrase->getResponseCount(); ++i) {
      // "end" and unknown responses normally find no phrase and are passed over; the latter have
      // been reported in the loop above.
      const KivPhrase* next = findPhrase(character, phrase->getResponse(i));
      if (next != nullptr && reached.insert(next).second) pending.push_back(next);
    }
  }
  // Initiators are starting points, and error responses are neither starting points nor tested
  // here, so the search result is applied to the two ordinary tables.
  for (KivPhraseTable* table : {character.getCharacterHash(), character.getPlayerHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      if (item->record != nullptr && reached.count(item->record) == 0)
        out->push_back(
            diagnostic(records.lineOf(item->record), 1, false,
                       "phrase " + quoted(item->record->getLabel()) + " cannot be reached from any initiator",
                       "name " + keyOf(item->record->getLabel()) +
                           " among the responses of a phrase that is reached, or remove it"));
  if (character.getCharacterInitiatorCount() == 0 && character.getPlayerInitiatorCount() == 0)
    out->push_back(
        diagnostic(records.characterLine(), 1, true,
                   "the dialog has no initiator (key ci... or ui...), so no conversation can start",
                   "open each conversation with a phrase keyed ci1, ci2, ..."));
}

// Reads the file through the loader's reader and record scanner, as the library does,
// handing the checker each buffer before the loader splits it.
bool readDialog(const std::string& path, kiv::loader::DialogBuilder& builder, RecordChecker& records,
                std::string* version) {
  // One buffer serves the whole file, so pointers into it, the record fields among them, are good
  // only until the next read.
  std::unique_ptr<char[]> buffer(new char[kiv::loader::kDialogRecordCapacity]);
  if (!kiv::loader::openDialogInput(path.c_str())) return false;
  *version = kiv::loader::dialogVersionText();
  // A negative length ends the reading; 0 is an empty line and is passed on, which is why the test
  // is not simply for a non-zero value.
  for (int length = kiv::loader::readDialogRecord(buffer.get()); length >= 0;
       length = kiv::loader::readDialogRecord(buffer.get())) {
    // The length leaves out the line end, which still stands behind it in the buffer and belongs
    // to the record: "c1 Hola\n" has length 7 and is passed on with size 8. The last line of a
    // file may have none.
    const auto size = static_cast<std::size_t>(length) + (buffer[length] == '\n' ? 1 : 0);
    // The order of these two calls is essential: the builder calls onRecord from within
    // addRecords, and that relies on the base and the copy set here.
    records.beginBuffer(buffer.get(), size);
    builder.addRecords(buffer.get(), size);
  }
  kiv::loader::closeDialogInput();
  builder.finish();
  records.finish();
  return true;
}

}  // namespace

int CheckResult::errorCount() const {
  // Errors are counted afresh on each call, and warnings are whatever remains, so both counts
  // follow the list if it is changed.
  return static_cast<int>(
      std::count_if(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; }));
}

int CheckResult::warningCount() const { return static_cast<int>(diagnostics.size()) - errorCount(); }

CheckResult checkDialog(const std::string& path, const std::string& name, const CheckOptions& options) {
  CheckResult result;
  // An unusable name ends the check before anything is opened. The result then holds this one
  // diagnostic, and readable keeps its initial value.
  if (!kiv::loader::isDialogName(name.c_str())) {
    result.diagnostics.push_back(diagnostic(1, 1, true,
                                            "the character name " + quoted(name) + " cannot name a character",
                                            "give one word without / \\ : or .. with --name"));
    return result;
  }
  // A long name is an error but does not stop the check; the checker goes on with the cut name, so
  // its labels have the length they would have when loaded.
  if (name.size() > kNameLimit)
    result.diagnostics.push_back(
        diagnostic(1, 1, true, "the character name " + quoted(name) + " has more than 63 characters"));
  const GameFiles game(options.game.empty() ? GameFiles::folderAround(path) : options.game);
  auto* character = new KivCharacter();
  // The checker must be declared before the builder, which holds a pointer to it as its listener,
  // and after the game files it refers to.
  RecordChecker records(name.substr(0, kNameLimit), path, game);
  std::vector<KivPhrase*> goals;
  std::string version;
  {
    // The inner block ends the builder's life before the content is destroyed; its goal list is
    // copied out first because destroyDialogContent needs it together with the character.
    kiv::loader::DialogBuilder builder(character, name.c_str(), nullptr, &records);
    result.readable = readDialog(path, builder, records, &version);
    goals = builder.goals();
  }
  if (!result.readable) {
    result.diagnostics.push_back(unreadableStart(path));
    // From the creation of the character onward, each way out has to pass through this call, which
    // releases the character and the goals.
    kiv::loader::destroyDialogContent(character, goals);
    return result;
  }
  result.scrambled = kiv::loader::dialogInputIsScrambled();
  // The version comes from the start of the input and is judged even when the records are in
  // order; an empty optional means there is nothing to report.
  if (const std::optional<Diagnostic> fault = versionFault(version)) result.diagnostics.push_back(*fault);
  for (Diagnostic& d : records.diagnostics()) result.diagnostics.push_back(std::move(d));
  if (kiv::loader::dialogInputBrokenOff())
    result.diagnostics.push_back(diagnostic(kiv::loader::dialogRecordLine() + 1, 1, true,
                                            "the file breaks off inside a record; reading ends there",
                                            "scramble the file again from its plain text"));
  // Has to come before the content is destroyed, since it follows phrase pointers, both in the
  // tables and as keys of the checker's sites.
  checkConversation(*character, records, &result.diagnostics);
  // Faults come in by check and not by position, so they are sorted by line and then column. The
  // stable sort keeps the order of discovery for those at the same place.
  std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  kiv::loader::destroyDialogContent(character, goals);
  return result;
}

std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
  // Gives the form editors and build tools recognise from compilers: "ana.txt:3:7: error: " and
  // the message, with the hint, if there is one, indented on a second line.
  std::string out = file + ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column);
  out += diagnostic.error ? ": error: " : ": warning: ";
  out += diagnostic.message;
  if (!diagnostic.hint.empty()) out += "\n  hint: " + diagnostic.hint;
  return out;
}

std::string defaultCharacterName(const std::string& path) {
  std::string name = path;
  // Both kinds of slash are accepted, so a path written the Windows way also works on other
  // systems.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find('.');
  // Cuts at the first dot, not the last: "dialogs/ana.v2.txt" gives "ana". A dot in first place is
  // kept, as cutting there would leave an empty name. The result is not validated here;
  // checkDialog does that.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace kivdialog
