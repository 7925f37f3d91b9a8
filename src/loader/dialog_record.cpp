#include "loader/dialog_record.h"

#include <cstring>

namespace kiv::loader {
namespace {

template <std::size_t N>
bool beginsWith(const char* text, const char (&prefix)[N]) {
  return text[0] == prefix[0] && std::strncmp(text, prefix, N - 1) == 0;
}

struct FieldRule {
  Separators separators;
  bool required;
};

// The layout of each kind after its keyword. The character and bitmap records' rest is
// taken apart from these (it becomes a further keyword).
struct Layout {
  int count;
  FieldRule fields[kMaxRecordFields];
  bool toEnd;  // a single field taken to the end of the record
};

// A character record without its name is no fault: it just sets nothing.
constexpr Layout kCharacterLayout = {1, {{Separators::SpaceNewline, false}}, false};
constexpr Layout kBitmapLayout = {1, {{Separators::SpaceNewline, true}}, false};
constexpr Layout kPhraseLayout = {6,
                                  {{Separators::Colon, true},
                                   {Separators::ColonNewline, true},
                                   {Separators::ColonSpaceNewline, true},
                                   {Separators::ColonSpaceNewline, true},
                                   {Separators::ColonNewline, false},
                                   {Separators::ColonNewline, false}},
                                  false};
constexpr Layout kSynonymLayout = {
    2, {{Separators::Colon, true}, {Separators::ColonSpaceNewline, true}}, false};
constexpr Layout kAudioLayout = {1, {{Separators::Newline, true}}, true};
constexpr Layout kHelpLayout = {4,
                                {{Separators::ColonNewline, true},
                                 {Separators::ColonNewline, true},
                                 {Separators::ColonNewline, true},
                                 {Separators::Newline, false}},
                                false};
constexpr Layout kValueLayout = {1, {{Separators::Colon, true}}, false};
constexpr Layout kGoalLayout = {
    3, {{Separators::Colon, true}, {Separators::Colon, false}, {Separators::Colon, false}}, false};
constexpr Layout kNoFields = {0, {}, false};

const Layout& layoutOf(DialogRecordKind kind) {
  switch (kind) {
    case DialogRecordKind::Character:
      return kCharacterLayout;
    case DialogRecordKind::Bitmap:
      return kBitmapLayout;
    case DialogRecordKind::Phrase:
      return kPhraseLayout;
    case DialogRecordKind::Synonym:
      return kSynonymLayout;
    case DialogRecordKind::Audio:
      return kAudioLayout;
    case DialogRecordKind::Help:
      return kHelpLayout;
    case DialogRecordKind::Translation:
    case DialogRecordKind::Phonetic:
      return kValueLayout;
    case DialogRecordKind::Goal:
      return kGoalLayout;
    case DialogRecordKind::PhoneticLibrary:
    case DialogRecordKind::Unknown:
      break;
  }
  return kNoFields;
}

}  // namespace

void DialogRecordScanner::begin(char* buffer) { begin(buffer, buffer != nullptr ? std::strlen(buffer) : 0); }

void DialogRecordScanner::begin(char* buffer, std::size_t size) {
  scanner_ = FieldScanner(buffer, size);
  pendingKeyword_ = nullptr;
  // Comments and empty records hold nothing.
  started_ = buffer != nullptr && buffer[0] != '\0' && buffer[0] != '#';
}

bool DialogRecordScanner::next(DialogRecord* record) {
  while (true) {
    char* keyword = nullptr;
    bool further = false;
    if (pendingKeyword_ != nullptr) {
      keyword = pendingKeyword_;
      pendingKeyword_ = nullptr;
      further = true;
    } else if (started_) {
      started_ = false;
      keyword = scanner_.take(Separators::SpaceColonNewline);
    }
    if (keyword == nullptr) return false;

    record->reset();
    record->keyword = keyword;
    record->further = further;
    if (!characterMet_ && beginsWith(keyword, "character")) {
      characterMet_ = true;
      record->kind = DialogRecordKind::Character;
    } else if (beginsWith(keyword, "bitmap")) {
      record->kind = DialogRecordKind::Bitmap;
    } else if (beginsWith(keyword, "phoneticLibrary")) {
      continue;  // ignored as a whole; nothing of the line is read on
    } else {
      record->kind = classifyDialogKeyword(keyword);
      if (record->kind == DialogRecordKind::Phrase && isSynonymKey(keyword))
        record->kind = DialogRecordKind::Synonym;
    }
    scanFields(record);
    return true;
  }
}

void DialogRecordScanner::scanFields(DialogRecord* record) {
  const Layout& layout = layoutOf(record->kind);
  record->fieldCount = layout.count;
  for (int i = 0; i < layout.count; ++i) {
    char* value = layout.toEnd ? scanner_.takeRest() : scanner_.take(layout.fields[i].separators);
    record->fields[i] = value;
    if (value == nullptr && layout.fields[i].required && record->missingField < 0) record->missingField = i;
  }
  const bool carriesRest =
      record->kind == DialogRecordKind::Character || record->kind == DialogRecordKind::Bitmap;
  if (carriesRest) {
    // What follows the name on the line is one further keyword, taken whole. (Without the
    // name or bitmap nothing follows.)
    pendingKeyword_ = scanner_.take(Separators::Newline);
    return;
  }
  record->ignored = scanner_.remaining();
  // A record is one line's worth: a scrambled record may hold more lines, whose text is
  // ignored with the rest.
  started_ = false;
}

}  // namespace kiv::loader
