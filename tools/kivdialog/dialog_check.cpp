#include "dialog_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "content/label_list.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"
#include "loader/dialog_reader.h"
#include "loader/name_placeholder.h"

namespace kivdialog {
namespace {

using kiv::loader::DialogRecord;
using kiv::loader::DialogRecordKind;
using kiv::loader::RecordOutcome;
namespace field = kiv::loader::field;

constexpr std::size_t kLabelLimit = KivPhrase::labelSize - 1;
constexpr std::size_t kActionLimit = KivPhrase::actionSize - 1;
constexpr std::size_t kNameLimit = kiv::loader::kLabelPrefixSize - 1;

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string counted(int n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::size_t lengthOf(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// Non-empty pieces between separators: the parts a phrase, translation or phonetic text has.
int countPieces(const char* text, const char* separators) {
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
  constexpr int kSlots = 256;
  char* slots[kSlots] = {};
  const int count = kiv::content::readLabelList(text, kind, true, slots, kSlots, 31);
  for (char*& slot : slots) std::free(slot);
  return count;
}

int countResponses(const char* codes, const char* prefix) {
  constexpr int kSlots = 256;
  char* slots[kSlots] = {};
  const int count = kiv::content::readResponseCodes(codes, prefix, slots, kSlots, 31);
  for (char*& slot : slots) std::free(slot);
  return count;
}

bool isBlank(const char* text) {
  for (; text != nullptr && *text != '\0'; ++text)
    if (*text != ' ' && *text != '\n' && *text != '\r' && *text != '\t') return false;
  return true;
}

std::string withoutLineEnd(const char* text) {
  std::string out = text != nullptr ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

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
  explicit RecordChecker(std::string name) : name_(std::move(name)) {}

  void onRecord(const DialogRecord& record, const RecordOutcome& outcome) override;

  std::vector<Diagnostic>& diagnostics() { return diagnostics_; }
  // Where each loaded phrase's record stands.
  const std::unordered_map<const KivPhrase*, int>& phraseLines() const { return phraseLines_; }
  // Where the records of audio clips and help entries stand, by label.
  int lineOf(const KivPhrase* phrase) const {
    auto it = phraseLines_.find(phrase);
    return it != phraseLines_.end() ? it->second : 0;
  }

 private:
  void error(std::string message) { diagnostics_.push_back({line_, true, std::move(message)}); }
  void warning(std::string message) { diagnostics_.push_back({line_, false, std::move(message)}); }
  void limit(std::string_view what, std::string_view value, std::size_t length, std::size_t most) {
    if (length > most)
      error(std::string(what) + " " + quoted(value) + " has " + std::to_string(length) +
            " characters, more than " + std::to_string(most) + "; it is cut");
  }
  void checkPhrase(const DialogRecord& record, const RecordOutcome& outcome);
  void checkGrammarWords(const char* text, bool learnerSays);
  void checkTarget(const DialogRecord& record, const RecordOutcome& outcome);

  std::string name_;
  std::vector<Diagnostic> diagnostics_;
  std::unordered_map<const KivPhrase*, int> phraseLines_;
  int line_ = 0;
  int lastBufferLine_ = 0;
  bool characterMet_ = false;
  bool warnedBeforeCharacter_ = false;
};

void RecordChecker::onRecord(const DialogRecord& record, const RecordOutcome& outcome) {
  line_ = kiv::loader::dialogRecordLine();
  if (!record.further) {
    if (line_ == lastBufferLine_ && !kiv::loader::dialogInputIsScrambled())
      error("the line is longer than " + std::to_string(kiv::loader::kDialogRecordMaxLength) +
            " characters and is read as several records");
    lastBufferLine_ = line_;
  }
  const std::string keyword = record.keyword;
  switch (record.kind) {
    case DialogRecordKind::Character:
      characterMet_ = true;
      if (record.fields[field::kName] == nullptr) warning("character record without a name");
      return;
    case DialogRecordKind::Bitmap:
      if (record.malformed()) error("bitmap record without its bitmap; the record is ignored");
      return;
    case DialogRecordKind::Unknown:
      if (record.further)
        error("after the character's name only a single space may follow; " + quoted(keyword) +
              " is read as a further record of no known kind and ignored");
      else if (keyword[0] == '#')
        error("a comment must begin with '#' in the first column; the record is ignored");
      else
        error(quoted(keyword) +
              " is no record keyword (records begin with c, u, s, h, a, \"character\" or \"bitmap\"); the "
              "record "
              "is ignored");
      return;
    case DialogRecordKind::Phrase:
    case DialogRecordKind::Synonym:
      checkPhrase(record, outcome);
      return;
    case DialogRecordKind::Audio:
      if (record.malformed()) {
        error("audio record " + quoted(keyword) + " without its sound file; the record is ignored");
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
              "; the record is ignored");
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
  if (record.malformed()) {
    const char* missing = synonym && record.missingField == field::kSynonymAudio
                              ? "audio label"
                              : phraseFieldName(record.missingField);
    error(std::string(synonym ? "synonym" : "phrase") + " record " + quoted(key) + " lacks its " + missing +
          "; the phrase is not loaded");
    return;
  }
  if (!characterMet_ && !warnedBeforeCharacter_) {
    warnedBeforeCharacter_ = true;
    warning("phrase records before the character record");
  }
  if (key[0] == 'C' || key[0] == 'U' || key[0] == 'S')
    warning("key " + quoted(key) +
            " begins with an upper-case letter; speaker letters are read in lower case only, so it is loaded "
            "as a "
            "character phrase");
  if (outcome.phrase != nullptr) phraseLines_[outcome.phrase] = line_;
  if (outcome.replacedEarlier)
    warning("phrase " + quoted(key) + " is loaded again and replaces the earlier one");

  const std::string label = synonym ? key : name_ + "-" + key;
  limit("label", label, label.size(), kLabelLimit);
  const char* text = record.fields[field::kText];
  const int parts = countPieces(text, "|");
  if (parts > KivPhrase::maxParts)
    error("the text has " + std::to_string(parts) + " parts, more than " +
          std::to_string(KivPhrase::maxParts) + "; the rest are dropped");
  if (!synonym) checkGrammarWords(text, key[0] == 'u');
  if (synonym) {
    limit("audio label", record.fields[field::kSynonymAudio], lengthOf(record.fields[field::kSynonymAudio]),
          kLabelLimit);
    return;
  }
  const int responses = countResponses(record.fields[field::kResponses], name_.c_str());
  if (responses == 0)
    error("the response codes " + quoted(withoutLineEnd(record.fields[field::kResponses])) +
          " name no phrase (c or u keys) and not \"end\"");
  if (responses > KivPhrase::maxResponses)
    error(std::to_string(responses) + " responses, more than " + std::to_string(KivPhrase::maxResponses) +
          "; the rest are dropped");
  limit("action", record.fields[field::kAction], lengthOf(record.fields[field::kAction]), kActionLimit);
  limit("audio label", record.fields[field::kAudio], lengthOf(record.fields[field::kAudio]), kLabelLimit);
  const struct {
    int index;
    char kind;
    const char* what;
  } lists[] = {{field::kAudioLabels, 'a', "audio labels"}, {field::kHelpLabels, 'h', "help labels"}};
  for (const auto& list : lists) {
    const char* labels = record.fields[list.index];
    if (labels == nullptr) continue;
    const int count = countLabels(labels, list.kind);
    if (count > KivPhrase::maxParts)
      error(std::to_string(count) + " " + list.what + ", more than " + std::to_string(KivPhrase::maxParts));
    else if (count != parts)
      warning("the text has " + counted(parts, "part") + " but " + std::to_string(count) + " " + list.what);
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
    if (comment || c == '<' || c == '>') return {std::string(text.substr(i, comment ? 2 : 1)), true};
    if (c != '(' && c != '[' && c != ')' && c != ']') continue;
    if (fault.mark.empty()) fault.mark = std::string(1, c);
    if (c == '(' || c == '[') {
      open.push_back(c);
    } else if (open.empty() || open.back() != (c == ')' ? '(' : '[')) {
      return {std::string(1, c), true};
    } else {
      open.pop_back();
    }
  }
  fault.breaksCompile = !open.empty();
  return fault;
}

// A learner's phrase becomes a rule of the character's grammar, and each word of a
// character's phrase a rule of the classroom word list, both as written once the punctuation
// is removed (and the learner's name is in place of "[name]"). A word without a letter has no
// pronunciation, so nobody can say it.
void RecordChecker::checkGrammarWords(const char* text, bool learnerSays) {
  std::string words = kiv::loader::replaceNamePlaceholder(withoutLineEnd(text).c_str(), "Name");
  std::replace(words.begin(), words.end(), '|', ' ');
  kiv::normalizePhraseText(words.data());
  words.resize(std::strlen(words.c_str()));
  std::vector<std::string_view> split;
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    if (end > start) split.emplace_back(words.data() + start, end - start);
    start = end + 1;
  }

  GrammarFault fault;
  if (learnerSays) {
    fault = grammarFault(words);
  } else {
    for (std::string_view word : split) {
      const GrammarFault found = grammarFault(word);
      if (fault.mark.empty() || (found.breaksCompile && !fault.breaksCompile)) fault = found;
    }
  }
  if (!fault.mark.empty()) {
    const std::string what =
        "the text holds " + quoted(fault.mark) + ", which recognition grammars read as an ";
    if (fault.breaksCompile)
      error(what + "operator: " + (learnerSays ? "the character's grammar" : "the classroom word list") +
            " will not compile");
    else
      error(what + "operator, so " +
            (learnerSays ? "the phrase is never matched when said"
                         : "its word is never matched in the classroom"));
    return;
  }
  const auto isLetter = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7);
  };
  for (std::string_view word : split) {
    if (std::none_of(word.begin(), word.end(), isLetter)) {
      warning("the word " + quoted(word) + " has no letter to pronounce, so " +
              (learnerSays ? "the phrase can never be recognised" : "it cannot be drilled aloud") +
              "; write numbers and signs as words");
      return;
    }
  }
}

void RecordChecker::checkTarget(const DialogRecord& record, const RecordOutcome& outcome) {
  const std::string keyword = record.keyword;
  const char* kind = targetKindName(record.kind);
  char target[64];
  KivPhrase::KivSpeaker speaker = KivPhrase::KivSpeaker::Character;
  const bool hasSpeaker = kiv::loader::deriveTargetKey(record.keyword, target, sizeof target, &speaker);
  if (!isBlank(record.ignored))
    error(quoted(keyword) + " is read as a " + kind + " record of " + quoted(target) +
          " (its second or third letter is " + markerLetter(record.kind) + "), so " +
          quoted(withoutLineEnd(record.ignored)) + " is ignored; phrase keys must not have t, p or g there");
  if (!hasSpeaker) {
    error(std::string(kind) + " record " + quoted(keyword) +
          " names no speaker (the first letter must be c, u or s in lower case); it has no effect");
    return;
  }
  if (outcome.phrase == nullptr) {
    error(std::string(kind) + " record " + quoted(keyword) + " applies to " + quoted(target) +
          ", which no phrase record above it loads; it has no effect");
    return;
  }
  if (record.malformed()) {
    error(std::string(kind) + " record " + quoted(keyword) + " without its " +
          (record.kind == DialogRecordKind::Goal ? "goal text" : "value") + "; it has no effect");
    return;
  }
  if (record.kind == DialogRecordKind::Goal) {
    if (record.fields[field::kPrimaryBitmap] == nullptr)
      warning("goal of " + quoted(target) + " has no primary bitmap; the phrase is not made a goal");
    else if (record.fields[field::kSecondaryBitmap] == nullptr)
      warning("goal of " + quoted(target) + " has no secondary bitmap; the phrase is not made a goal");
    if (outcome.goalListFull)
      error("more than " + std::to_string(kiv::loader::kMaxGoalsPerFile) + " goals in one file; " +
            quoted(target) + " is not made a goal");
    return;
  }
  const bool translation = record.kind == DialogRecordKind::Translation;
  const int count = countPieces(record.fields[field::kValue], translation ? "|" : " \n");
  if (count > KivPhrase::maxParts)
    error(std::string(kind) + " of " + quoted(target) + " has " + std::to_string(count) +
          " parts, more than " + std::to_string(KivPhrase::maxParts) + "; the rest are dropped");
  if (!outcome.partCountAgrees) {
    warning(std::string(kind) + " of " + quoted(target) + " has " + counted(count, "part") +
            ", the phrase has " + std::to_string(outcome.phrase->getPartCount()) +
            (translation ? " (parts are separated by '|')" : " (one word a part)"));
  }
}

// The phrases the character says and the learner may say, with the tables they are in.
std::vector<const KivPhrase*> conversationPhrases(KivCharacter& character) {
  std::vector<const KivPhrase*> out;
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
  return phrase != nullptr ? phrase : character.getPlayerPhrase(label);
}

bool isEnd(const char* label) { return equalsIgnoringCase(label, "end"); }

// Faults of the conversation as a whole: where responses lead, what no initiator reaches,
// and labels that no audio or help record defines.
void checkConversation(KivCharacter& character, const RecordChecker& records, std::vector<Diagnostic>* out) {
  const std::vector<const KivPhrase*> phrases = conversationPhrases(character);
  for (const KivPhrase* phrase : phrases) {
    const int line = records.lineOf(phrase);
    for (int i = 0; i < phrase->getResponseCount(); ++i) {
      const char* response = phrase->getResponse(i);
      if (!isEnd(response) && findPhrase(character, response) == nullptr)
        out->push_back({line, true, "response " + quoted(response) + " names no phrase of the dialog"});
    }
    auto checkAudio = [&](const char* label) {
      if (label == nullptr || label[0] == '\0' || equalsIgnoringCase(label, "none")) return;
      if (character.getAudio(label) == nullptr)
        out->push_back({line, false, "audio label " + quoted(label) + " has no audio record"});
    };
    checkAudio(phrase->getAudio());
    for (int i = 0; i < phrase->getPartCount(); ++i) {
      checkAudio(phrase->getAudioPart(i));
      const char* help = phrase->getHelpLabel(i);
      if (help != nullptr && std::strcmp(help, "NONE") != 0 && character.getHelp(help) == nullptr)
        out->push_back({line, false, "help label " + quoted(help) + " has no help record"});
    }
  }

  // Every phrase a conversation can get to from an initiator, following responses.
  std::unordered_set<const KivPhrase*> reached;
  std::deque<const KivPhrase*> pending;
  for (KivPhraseTable* table : {character.getCharacterInitiatorHash(), character.getPlayerInitiatorHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      if (item->record != nullptr && reached.insert(item->record).second) pending.push_back(item->record);
  while (!pending.empty()) {
    const KivPhrase* phrase = pending.front();
    pending.pop_front();
    for (int i = 0; i < phrase->getResponseCount(); ++i) {
      const KivPhrase* next = findPhrase(character, phrase->getResponse(i));
      if (next != nullptr && reached.insert(next).second) pending.push_back(next);
    }
  }
  for (KivPhraseTable* table : {character.getCharacterHash(), character.getPlayerHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      if (item->record != nullptr && reached.count(item->record) == 0)
        out->push_back(
            {records.lineOf(item->record), false,
             "phrase " + quoted(item->record->getLabel()) + " cannot be reached from any initiator"});
  if (character.getCharacterInitiatorCount() == 0 && character.getPlayerInitiatorCount() == 0)
    out->push_back(
        {0, true, "the dialog has no initiator (key ci... or ui...), so no conversation can start"});
}

}  // namespace

int CheckResult::errorCount() const {
  return static_cast<int>(
      std::count_if(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; }));
}

int CheckResult::warningCount() const { return static_cast<int>(diagnostics.size()) - errorCount(); }

CheckResult checkDialog(const std::string& path, const std::string& name) {
  CheckResult result;
  if (!kiv::loader::isDialogName(name.c_str())) {
    result.diagnostics.push_back(
        {0, true, "the character name " + quoted(name) + " cannot name a character"});
    return result;
  }
  if (name.size() > kNameLimit)
    result.diagnostics.push_back(
        {0, true, "the character name " + quoted(name) + " has more than 63 characters"});
  auto* character = new KivCharacter();
  RecordChecker records(name.substr(0, kNameLimit));
  std::vector<KivPhrase*> goals;
  {
    kiv::loader::DialogBuilder builder(character, name.c_str(), nullptr, &records);
    result.readable = kiv::loader::readDialogFile(path.c_str(), builder);
    goals = builder.goals();
  }
  if (!result.readable) {
    result.diagnostics.push_back(
        {0, true,
         "cannot be read as a dialog: it must begin with a version line of 10 characters or a character "
         "record, or be scrambled"});
    kiv::loader::destroyDialogContent(character, goals);
    return result;
  }
  result.scrambled = kiv::loader::dialogInputIsScrambled();
  result.diagnostics = std::move(records.diagnostics());
  if (kiv::loader::dialogInputBrokenOff())
    result.diagnostics.push_back({kiv::loader::dialogRecordLine() + 1, true,
                                  "the file breaks off inside a record; reading ends there"});
  checkConversation(*character, records, &result.diagnostics);
  std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  kiv::loader::destroyDialogContent(character, goals);
  return result;
}

std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
  std::string out = file;
  if (diagnostic.line > 0) out += ":" + std::to_string(diagnostic.line);
  out += diagnostic.error ? ": error: " : ": warning: ";
  out += diagnostic.message;
  return out;
}

std::string defaultCharacterName(const std::string& path) {
  std::string name = path;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace kivdialog
