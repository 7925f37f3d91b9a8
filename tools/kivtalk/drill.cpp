/*
 * Puts a word drill on top of the library's word list and classroom mode. Entering builds the
 * list, keeps its word pointers for counting and turns on listening; from then on words are handed
 * out as WordView copies, and results are fetched by polling. The current word, the sort order and
 * the filters live in the library, not in Drill, so each query asks for them afresh. Leaving saves
 * the statistics and ends classroom mode.
 */
#include "drill.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "heard.h"
#include "kivApi/kivApi.h"
#include "text.h"

namespace kivtalk {
namespace {

WordView viewOf(KivWord* word) {
  WordView view;
  // The default view has exists set to false, which is how callers notice that there is no word.
  if (word == nullptr) return view;
  view.exists = true;
  view.text = orEmpty(word->get());
  view.translation = orEmpty(word->getTranslation());
  view.phonetic = orEmpty(word->getPhonetic());
  view.partOfSpeech = orEmpty(word->getPartOfSpeech());
  for (int i = 0; i < word->getCharacterCount(); ++i) {
    if (const KivCharacter* character = KivGetCharacter(word->getCharacterIndex(i)))
      view.characters.push_back(orEmpty(character->getName()));
  }
  // lastScores has five places, so scoreRingSize must not exceed five unless the array in WordView
  // grows with it.
  for (int i = 0; i < KivWord::scoreRingSize; ++i) view.lastScores[i] = word->getPreviousScore(i);
  view.highScore = word->getScore(1);
  view.attempts = word->getAttempts();
  std::error_code code;
  const std::string file = orEmpty(word->getAudioFile());
  if (!file.empty()) {
    // The name is tried as it stands, then under the sounds directory, so "hola.wav" may become
    // "Vorlant/data/sounds/hola.wav". Relative paths depend on the working directory. If neither
    // is a regular file, audioFile stays empty; the error code overload keeps a failed lookup from
    // throwing.
    if (std::filesystem::is_regular_file(file, code)) {
      view.audioFile = file;
    } else if (std::filesystem::is_regular_file("Vorlant/data/sounds/" + file, code)) {
      view.audioFile = "Vorlant/data/sounds/" + file;
    }
  }
  return view;
}

}  // namespace

const char* orderName(DrillOrder order) {
  switch (order) {
    case DrillOrder::Alphabetical:
      return "alphabetical";
    case DrillOrder::Random:
      return "random";
    case DrillOrder::DialogOrder:
      return "dialog";
    case DrillOrder::Due:
      return "due";
  }
  // Reached only by a value outside the enum, which the cast in Drill::order() could produce.
  return "";
}

const std::vector<PartOfSpeechBit>& partsOfSpeech() {
  static const std::vector<PartOfSpeechBit> bits = {
      {static_cast<int>(KivPartOfSpeechFilter::Noun), "noun"},
      {static_cast<int>(KivPartOfSpeechFilter::Verb), "verb"},
      {static_cast<int>(KivPartOfSpeechFilter::Pronoun), "pronoun"},
      {static_cast<int>(KivPartOfSpeechFilter::Adverb), "adverb"},
      {static_cast<int>(KivPartOfSpeechFilter::Adjective), "adjective"},
      {static_cast<int>(KivPartOfSpeechFilter::Other), "other"},
  };
  return bits;
}

int Drill::enter(const Session::Progress& progress) {
  if (progress) progress(0, 2, "word list");
  // The build writes the word-list grammar and rebuilds the engine session with it.
  count_ = KivCreateWordList();
  if (progress) progress(1, 2, "word scores");
  // The words in the order the drill shows (the list starts in dialog order whatever the
  // order says until the order is set).
  KivSetSortOrder(KivGetSortOrder());
  if (words_.empty()) {
    // The words, taken once in dialog order (the list stays built), to count what the
    // filters show; then back to the first word of the drill's order.
    const KivSortOrder order = KivGetSortOrder();
    KivSetSortOrder(KivSortOrder::DialogOrder);
    KivSetCurrentWord(nullptr);
    std::set<KivWord*> seen;
    // Three things end the walk: a null word, a word seen before, or count_ words collected. It
    // therefore stops even if the list wraps round to its start.
    for (KivWord* word = KivCurrentWord();
         word != nullptr && seen.insert(word).second && static_cast<int>(words_.size()) < count_;
         word = KivNextWord())
      words_.push_back(word);
    KivSetSortOrder(order);
    KivSetCurrentWord(nullptr);
  }
  KivSetClassroomMode(true);
  // leave() does not undo these two listening switches; it only turns classroom mode off.
  KivSetVoiceRecognitionListening(true);
  KivSetVoiceRecognitionListeningMode(true);
  if (progress) progress(2, 2, "");
  active_ = true;
  return count_;
}

void Drill::leave() {
  KivSaveWordStatistics();
  KivSetClassroomMode(false);
  active_ = false;
}

// Counted anew on each call, so a filter change shows at once. Before the first enter() the result
// is 0.
int Drill::shownCount() const {
  return static_cast<int>(
      std::count_if(words_.begin(), words_.end(), [](KivWord* word) { return !KivIsWordFiltered(word); }));
}

WordView Drill::current() { return viewOf(KivCurrentWord()); }
WordView Drill::next() { return viewOf(KivNextWord()); }
WordView Drill::previous() { return viewOf(KivPreviousWord()); }

// The casts here and in order() carry the number across unchanged, so DrillOrder and KivSortOrder
// must keep the same values.
void Drill::setOrder(DrillOrder order) { KivSetSortOrder(static_cast<KivSortOrder>(order)); }
DrillOrder Drill::order() { return static_cast<DrillOrder>(KivGetSortOrder()); }

void Drill::toggleCharacter(int slot) {
  const KivCharacter* character = KivGetCharacter(slot);
  if (character != nullptr) KivSetCharacterFilter(slot, !character->isFilterOn());
}

bool Drill::characterOn(int slot) {
  const KivCharacter* character = KivGetCharacter(slot);
  return character != nullptr && character->isFilterOn();
}

void Drill::togglePartOfSpeech(int bit) {
  // With a filter of 5, bit 4 gives 5 & 4 = 4 and is switched off, while bit 2 gives 0 and is
  // switched on. Pass a single bit, since one set bit out of several would count as admitted.
  const bool admitted = (KivGetPartOfSpeechFilter() & bit) != 0;
  KivSetPartOfSpeechFilter(static_cast<KivPartOfSpeechFilter>(bit), !admitted);
}

int Drill::partOfSpeechFilter() { return KivGetPartOfSpeechFilter(); }

int Drill::dueCount() { return KivGetDueWordCount(); }

bool Drill::pollResult(DrillOutcome* outcome) {
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  // Nothing has arrived yet, and the caller's outcome is left untouched. Once there is a result
  // the method returns true, matched or not.
  if (controller == nullptr || controller->getResultCount() <= 0) return false;
  *outcome = DrillOutcome();
  readHeard(&outcome->heard);
  // Taken before the check, because afterwards the current word may already be the next one.
  KivWord* asked = KivCurrentWord();
  outcome->word = asked != nullptr ? orEmpty(asked->get()) : "";
  // A match moves the drill on to the next word and leaves the confidence with the library.
  outcome->matched = KivCheckVRResult();
  // The score goes to the word that was asked, not to the new current word. A miss leaves the
  // outcome's score at 0 and saves nothing.
  if (outcome->matched && asked != nullptr) {
    outcome->score = KivGetClassroomConfidenceLevel();
    asked->setCurrentScore(outcome->score);
    KivSaveWordStatistics();
  }
  return true;
}

}  // namespace kivtalk
