// A help entry: the word explained, its part of speech, translation, explanation, synonym
// labels and scores.
#include <cstring>

#include "content/label_list.h"
#include "content/record_scores.h"
#include "content/record_text.h"
#include "content/text_block.h"
#include "kivApi/records.h"

using kiv::content::copyBounded;
using kiv::content::releaseText;
using kiv::content::replaceText;
using kiv::content::viewOf;

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): buffers set as far as their texts reach
KivHelp::KivHelp() {
  label[0] = '\0';
  text[0] = '\0';
  audioLabel[0] = '\0';
  partOfSpeech[0] = '\0';
  translation[0] = '\0';
  // The first slot must be null before a list is stored, because readLabelBlock takes whatever it
  // holds as the old block and frees it.
  synonymLabels[0] = nullptr;
}

KivHelp::~KivHelp() { releaseTexts(); }

// The default constructor runs first, so copyFrom finds empty buffers and a null first slot
// instead of indeterminate ones when it replaces the texts.
KivHelp::KivHelp(const KivHelp& other) : KivHelp() { copyFrom(other); }

KivHelp& KivHelp::operator=(const KivHelp& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

// The synonym labels live in one block that the first slot owns.
void KivHelp::releaseTexts() {
  // The other slots point inside this same block, so releasing them separately would free
  // addresses that were never allocated on their own.
  releaseText(synonymLabels[0]);
  releaseText(helpText);
}

void KivHelp::copyFrom(const KivHelp& other) {
  copyBounded(label, sizeof label, other.label);
  copyBounded(text, sizeof text, other.text);
  copyBounded(audioLabel, sizeof audioLabel, other.audioLabel);
  copyBounded(partOfSpeech, sizeof partOfSpeech, other.partOfSpeech);
  copyBounded(translation, sizeof translation, other.translation);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  kiv::content::BlockEntry synonyms[maxSynonyms];
  // blockEntries fills the scratch array and yields its count while the arguments are evaluated,
  // so the array is ready when storeBlock starts. The stored slots then lead into this record's
  // own block, not the other's.
  kiv::content::storeBlock(synonyms, kiv::content::blockEntries(other.synonymLabels, maxSynonyms, synonyms),
                           synonymLabels, maxSynonyms);
  synonymCount = other.synonymCount;
  replaceText(helpText, other.helpText);
  lowScore = other.lowScore;
  highScore = other.highScore;
  totalScore = other.totalScore;
  attempts = other.attempts;
}

void KivHelp::setLabel(const char* value) {
  // A null value leaves the current label in place; pass an empty string to clear it.
  if (value) copyBounded(label, sizeof label, value);
}
const char* KivHelp::getLabel() const { return label; }

void KivHelp::setText(const char* value) {
  // The line feed is dropped before the copy is bounded, so it takes no room in the buffer.
  if (value) copyBounded(text, sizeof text, kiv::content::withoutTrailingLineFeed(viewOf(value)));
}
const char* KivHelp::getText() const { return text; }

void KivHelp::setPartOfSpeech(const char* value) {
  if (value) copyBounded(partOfSpeech, sizeof partOfSpeech, value);
}
const char* KivHelp::getPartOfSpeech() const { return partOfSpeech; }

void KivHelp::setTranslation(const char* value) {
  if (value) copyBounded(translation, sizeof translation, value);
}
const char* KivHelp::getTranslation() const { return translation; }

void KivHelp::setAudioLabel(const char* value) {
  if (value) copyBounded(audioLabel, sizeof audioLabel, value);
}
const char* KivHelp::getAudioLabel() const { return audioLabel; }

void KivHelp::setHelpText(const char* value) {
  if (value) replaceText(helpText, value);
}
const char* KivHelp::getHelpText() const { return helpText; }

void KivHelp::setSynonymLabels(const char* value) {
  if (!value) return;
  // Only a lowercase s followed by digits counts: "s12 NONE S3 s4" stores "s12" and "s4" and gives
  // a count of 2. A text without labels empties the list. The length limit leaves room for the
  // terminator in a buffer of labelSize.
  synonymCount = kiv::content::readLabelBlock(value, 's', false, synonymLabels, maxSynonyms, labelSize - 1);
}

int KivHelp::getSynonymCount() const { return synonymCount; }
char* KivHelp::getSynonymLabel(int i) const {
  // The count alone is not enough: readLabelBlock returns the number of labels found even when
  // allocating their block failed. Checking the used slots as well keeps such a count from leading
  // to a slot without a text.
  return i >= 0 && i < synonymCount && i < kiv::content::usedSlots(synonymLabels, maxSynonyms)
             ? synonymLabels[i]
             : nullptr;
}

void KivHelp::setScore(int score) {
  // Only the running figures are kept, not the single scores; getScore answers from these same
  // four values.
  kiv::content::recordScore(lowScore, highScore, totalScore, attempts, score);
}
int KivHelp::getScore(int i) const {
  return kiv::content::scoreAt(i, lowScore, highScore, totalScore, attempts);
}
int KivHelp::getAttempts() const { return attempts; }
