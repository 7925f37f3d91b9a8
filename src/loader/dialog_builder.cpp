/*
 * Turns the text of dialog files into a character's phrases, audio and help. addRecords takes one
 * record after another from the scanner, apply passes it to the method for its kind, and the
 * listener, if there is one, is told the outcome. Translation, phonetic and goal records change a
 * phrase looked up by its label, so that phrase must have been added before them. The objects made
 * are noted as they go to the character's tables, and finish, called after the last record,
 * deletes those that a later record displaced.
 */
#include "loader/dialog_builder.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "frame/copy_text.h"
#include "frame/trim_text.h"
#include "kivApi/character.h"
#include "kivApi/records.h"
#include "loader/name_placeholder.h"
#include "platform/ascii_text.h"

namespace kiv::loader {
namespace {

// The table addPhrase files the phrase in, by its speaker and type.
KivPhraseTable* tableOf(KivCharacter& character, const KivPhrase& phrase) {
  // addPhraseRecord compares this table's count before and after the add, so the choice here must
  // stay the same as addPhrase's: with another table, a new phrase would look like a replacement.
  const KivPhraseType type = phrase.getType();
  switch (phrase.getSpeaker()) {
    case KivPhrase::KivSpeaker::Character:
      if (type == KivPhraseType::Initiator) return character.getCharacterInitiatorHash();
      if (type == KivPhraseType::ErrorResponse) return character.getCharacterErrorResponseHash();
      return character.getCharacterHash();
    case KivPhrase::KivSpeaker::Player:
      if (type == KivPhraseType::Initiator) return character.getPlayerInitiatorHash();
      return character.getPlayerHash();
    case KivPhrase::KivSpeaker::Synonym:
      return character.getSynonymHash();
  }
  return nullptr;
}

// A phrase's text as the record gives it: "PLAYER" and "guidance..." stand for no text.
// (scratch holds a text with the names filled in.)
const char* phraseTextOf(const char* field, const KivProfile* profile, std::string* scratch) {
  // "PLAYER" must match as a whole, "guidance" only as a beginning, both with case counting. The
  // phrase then gets a single space rather than an empty text.
  if (std::strcmp(field, "PLAYER") == 0 || std::strncmp(field, "guidance", 8) == 0) return " ";
  return fillNamePlaceholder(field, PlaceholderKind::PhraseText, profile, scratch);
}

}  // namespace

void formPhraseLabel(const char* prefix, const char* key, char (&label)[KivPhrase::labelSize]) {
  constexpr std::size_t kMaxLength = sizeof label - 1;
  std::size_t used = 0;
  for (; prefix != nullptr && prefix[used] != '\0' && used < kMaxLength; ++used) label[used] = prefix[used];
  // "ab" and "c1" give "ab-c1". A prefix that fills the label leaves no room for the hyphen or the
  // key, and a null prefix or key counts as empty.
  if (used < kMaxLength) label[used++] = '-';
  for (std::size_t k = 0; key != nullptr && key[k] != '\0' && used < kMaxLength; ++k) label[used++] = key[k];
  label[used] = '\0';
}

DialogBuilder::DialogBuilder(KivCharacter* character, const char* name, const KivProfile* profile,
                             DialogBuildListener* listener)
    : character_(character), profile_(profile), listener_(listener) {
  // The name is known before the first record, so that phrases met before the character
  // record get their full labels too.
  kiv::copyText(labelPrefix_, name);
  for (std::size_t i = 0; i < sizeof labelPrefix_; ++i) {
    lowerPrefix_[i] = kiv::ascii::lower(labelPrefix_[i]);
  }
  character_->setName(labelPrefix_);
  // Every label begins with the prefix and its hyphen, cut to a label's length.
  formPhraseLabel(labelPrefix_, "", labelHead_);
  formPhraseLabel(lowerPrefix_, "", lowerLabelHead_);
  // One length serves both heads, because lowering replaces each byte with one byte.
  labelHeadLength_ = std::strlen(labelHead_);
  goals_.reserve(kMaxGoalsPerFile);
}

void DialogBuilder::addRecords(char* buffer) {
  addRecords(buffer, buffer != nullptr ? std::strlen(buffer) : 0);
}

void DialogBuilder::addRecords(char* buffer, std::size_t size) {
  scanner_.begin(buffer, size);
  // The scanner sets every field of the record it gives (a record made anew for every line
  // costs a block clear each time).
  while (scanner_.next(&record_)) {
    // The outcome is made anew for each record, so nothing carries over from the one before, and a
    // record that apply passes over reports the defaults.
    RecordOutcome outcome;
    apply(record_, &outcome);
    // The listener hears of every record, applied or not. record_ is filled again for the next
    // line, so whatever the listener wants to keep it must copy during the call.
    if (listener_ != nullptr) listener_->onRecord(record_, outcome);
  }
}

void DialogBuilder::apply(DialogRecord& record, RecordOutcome* outcome) {
  switch (record.kind) {
    case DialogRecordKind::Character:
      // The record only has to have a name; the name set is the one given to the constructor,
      // which the labels are built from.
      if (record.fields[field::kName] != nullptr) {
        character_->setName(labelPrefix_);
        outcome->applied = true;
      }
      return;
    case DialogRecordKind::Bitmap:
      if (record.malformed()) return;
      character_->setBitmap(record.fields[field::kBitmap]);
      outcome->applied = true;
      return;
    case DialogRecordKind::Phrase:
    case DialogRecordKind::Synonym:
      addPhraseRecord(record, outcome);
      return;
    case DialogRecordKind::Audio:
      addAudioRecord(record, outcome);
      return;
    case DialogRecordKind::Help:
      addHelpRecord(record, outcome);
      return;
    case DialogRecordKind::Translation:
    case DialogRecordKind::Phonetic:
    case DialogRecordKind::Goal:
      applyTargetRecord(record, outcome);
      return;
    case DialogRecordKind::PhoneticLibrary:
    case DialogRecordKind::Unknown:
      return;
  }
}

void DialogBuilder::addPhraseRecord(DialogRecord& record, RecordOutcome* outcome) {
  if (record.malformed()) return;
  auto phrase = std::make_unique<KivPhrase>();
  // The speaker comes from the keyword and must be set first: the form of the label, the fields
  // read and the table all depend on it.
  phrase->setSpeakerType(record.keyword);
  const bool synonym = phrase->getSpeaker() == KivPhrase::KivSpeaker::Synonym;
  char label[KivPhrase::labelSize];
  // A synonym is labelled with its bare keyword, any other phrase with the prefix in front.
  // findTarget follows the same rule, and the two must change together or later records will not
  // find their phrase.
  if (synonym)
    kiv::copyText(label, record.keyword);
  else
    formLabel(labelHead_, record.keyword, label);
  phrase->setLabel(label);

  // The text may lie in scratch_, so scratch_ must not be filled again before phrase->set has
  // taken it.
  const char* text = phraseTextOf(record.fields[field::kText], profile_, &scratch_);
  if (synonym) {
    phrase->setAudio(record.fields[field::kSynonymAudio]);
  } else {
    phrase->setResponseLabels(record.fields[field::kResponses], labelPrefix_);
    const char* action = record.fields[field::kAction];
    phrase->setAction(kiv::ascii::equalsIgnoringCase(action, "NONE") ? "root" : action);
    phrase->setAudio(record.fields[field::kAudio]);
    if (record.fields[field::kAudioLabels] != nullptr)
      phrase->setLabels(record.fields[field::kAudioLabels], 'a');
    if (record.fields[field::kHelpLabels] != nullptr)
      phrase->setLabels(record.fields[field::kHelpLabels], 'h');
  }
  // The text comes last: its parts decide the phrase's part count.
  phrase->set(text);

  KivPhraseTable* table = tableOf(*character_, *phrase);
  // The count tells an addition from a replacement: from 12 phrases to 13 is an addition, while 12
  // again is taken to mean that an earlier phrase was displaced.
  const int before = table != nullptr ? table->Count() : 0;
  KivPhrase* added = phrase.release();
  // phrases_ is only a note of what was made, which lets finish find the phrases that have dropped
  // out of the tables.
  phrases_.push_back(added);
  character_->addPhrase(added);
  outcome->replacedEarlier = table != nullptr && table->Count() == before;
  // Without a table there is no count to go by, so the phrase is also counted here and finish
  // makes its full search.
  if (table == nullptr || table->Count() == before) ++unheld_;
  outcome->phrase = added;
  outcome->applied = true;
}

void DialogBuilder::addAudioRecord(DialogRecord& record, RecordOutcome* outcome) {
  if (record.malformed()) return;
  auto audio = std::make_unique<KivAudio>();
  audio->setLabel(record.keyword);
  audio->set(fillNamePlaceholder(kiv::trimText(record.fields[field::kValue]), PlaceholderKind::AudioValue,
                                 profile_, &scratch_));
  const int before = character_->getAudioCount();
  KivAudio* added = audio.release();
  audio_.push_back(added);
  // Filed under the label as the object gives it back, not the raw keyword, so that key and label
  // agree whatever setLabel makes of it.
  character_->addAudio(added->getLabel(), added);
  outcome->replacedEarlier = character_->getAudioCount() == before;
  if (outcome->replacedEarlier) ++unheld_;
  outcome->applied = true;
}

void DialogBuilder::addHelpRecord(DialogRecord& record, RecordOutcome* outcome) {
  if (record.malformed()) return;
  auto help = std::make_unique<KivHelp>();
  help->setLabel(record.keyword);
  help->setText(kiv::trimText(record.fields[field::kHelpWord]));
  help->setPartOfSpeech(kiv::trimText(record.fields[field::kPartOfSpeech]));
  help->setTranslation(kiv::trimText(record.fields[field::kHelpTranslation]));
  // The help text is optional, and a record without it still applies.
  if (record.fields[field::kHelpText] != nullptr) help->setHelpText(record.fields[field::kHelpText]);
  const int before = character_->getHelpCount();
  KivHelp* added = help.release();
  help_.push_back(added);
  character_->addHelp(added->getLabel(), added);
  outcome->replacedEarlier = character_->getHelpCount() == before;
  if (outcome->replacedEarlier) ++unheld_;
  outcome->applied = true;
}

void DialogBuilder::formLabel(const char* head, const char* key, char (&label)[KivPhrase::labelSize]) const {
  // The head already ends in its hyphen unless it was cut. It is at most labelSize - 1 characters
  // long, so there is room for the terminator even when none of the key fits.
  std::memcpy(label, head, labelHeadLength_);
  std::size_t used = labelHeadLength_;
  for (; *key != '\0' && used + 1 < sizeof label; ++key) label[used++] = *key;
  label[used] = '\0';
}

KivPhrase* DialogBuilder::findTarget(const char* keyword) {
  char key[KivPhrase::labelSize];
  KivPhrase::KivSpeaker speaker = KivPhrase::KivSpeaker::Character;
  // The record's keyword is turned into the key of the phrase it belongs to, and speaker then
  // picks the lookup. A keyword that gives no key has no target.
  if (!deriveTargetKey(keyword, key, sizeof key, &speaker)) return nullptr;
  // Labels are stored in lower case; the key is lowered already, the prefix once per file.
  char label[KivPhrase::labelSize];
  if (speaker == KivPhrase::KivSpeaker::Synonym) {
    kiv::copyText(label, key);
  } else {
    formLabel(lowerLabelHead_, key, label);
  }
  switch (speaker) {
    case KivPhrase::KivSpeaker::Character:
      return character_->getCharacterPhrase(label);
    case KivPhrase::KivSpeaker::Player:
      return character_->getPlayerPhrase(label);
    case KivPhrase::KivSpeaker::Synonym:
      return character_->getSynonym(label);
  }
  return nullptr;
}

void DialogBuilder::applyTargetRecord(DialogRecord& record, RecordOutcome* outcome) {
  KivPhrase* phrase = findTarget(record.keyword);
  // Set before the checks, so the listener can see which phrase a malformed record was meant for;
  // null means that no phrase was found.
  outcome->phrase = phrase;
  if (phrase == nullptr || record.malformed()) return;
  // A translation or phonetic text whose part count disagrees still counts as applied;
  // partCountAgrees reports the mismatch separately.
  outcome->applied = true;
  const char* value = fillNamePlaceholder(
      record.fields[field::kValue],
      record.kind == DialogRecordKind::Translation ? PlaceholderKind::Translation : PlaceholderKind::Phonetic,
      profile_, &scratch_);
  switch (record.kind) {
    case DialogRecordKind::Translation:
      outcome->partCountAgrees = phrase->setTranslation(value);
      return;
    case DialogRecordKind::Phonetic:
      outcome->partCountAgrees = phrase->setPhonetic(value);
      return;
    case DialogRecordKind::Goal: {
      phrase->setGoal(record.fields[field::kGoalText]);
      char* primary = record.fields[field::kPrimaryBitmap];
      // A goal record may end early. Its text, and the primary bitmap if present, are stored all
      // the same, but only a record with both bitmaps can mark the phrase as a goal and put it on
      // the list.
      if (primary == nullptr) return;
      phrase->setGoalPrimaryBitmap(kiv::trimText(primary));
      char* secondary = record.fields[field::kSecondaryBitmap];
      if (secondary == nullptr) return;
      phrase->setGoalSecondaryBitmap(kiv::trimText(secondary));
      // With the list full, the text and bitmaps just set remain, but this record neither marks
      // nor lists the phrase.
      if (static_cast<int>(goals_.size()) >= kMaxGoalsPerFile) {
        outcome->goalListFull = true;
        return;
      }
      phrase->setIsGoal(true);
      goals_.push_back(phrase);
      return;
    }
    default:
      return;
  }
}

void DialogBuilder::finish() {
  // Every add grew its table: no record was displaced, and each is where it was put.
  if (unheld_ == 0) {
    // Only the notes are dropped here; the objects stay in the character's tables.
    phrases_.clear();
    audio_.clear();
    help_.clear();
    return;
  }
  // A table holds each of its records once; whatever this builder made and no table holds
  // any more was displaced.
  std::unordered_set<const void*> kept(goals_.begin(), goals_.end());
  // The goals are in the set from the start: goals_ still points to them, so a goal phrase must
  // not be deleted even when its table has lost it.
  kept.reserve(phrases_.size() + audio_.size() + help_.size() + goals_.size());
  // These must be all the tables that tableOf can return. If one were left out, phrases still in
  // use there would be deleted below.
  for (KivPhraseTable* table : {character_->getCharacterHash(), character_->getCharacterInitiatorHash(),
                                character_->getCharacterErrorResponseHash(), character_->getPlayerHash(),
                                character_->getPlayerInitiatorHash(), character_->getSynonymHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      kept.insert(item->record);
  KivAudioTable* audio = character_->getAudioHash();
  for (KivAudioPItem* item = audio->First(); item != nullptr; item = audio->Next(item))
    kept.insert(item->record);
  KivHelpTable* help = character_->getHelpHash();
  for (KivHelpPItem* item = help->First(); item != nullptr; item = help->Next(item))
    kept.insert(item->record);
  // Each object was noted once and the notes are cleared afterwards, so none is deleted twice. If
  // the second of three phrases displaced the first, the tables hold two and the first is deleted,
  // unless it is a goal. A phrase pointer kept from an outcome may therefore be dead after this.
  auto release = [&kept](auto& records) {
    for (auto* record : records)
      if (kept.count(record) == 0) delete record;
    records.clear();
  };
  release(phrases_);
  release(audio_);
  release(help_);
}

}  // namespace kiv::loader
