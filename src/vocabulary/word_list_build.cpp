// Building the word list from the loaded characters, and clearing it.
#include <cstddef>
#include <exception>
#include <string>

#include "asr/adapter.h"
#include "frame/kiv_state.h"
#include "grammar/grammar_file.h"
#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"
#include "vocabulary/phrase_words.h"
#include "vocabulary/word_list_state.h"
#include "vocabulary/word_reviews.h"
#include "vocabulary/word_store.h"

namespace {

using kiv::vocabulary::WordListBuild;

void activateWordListLabel(_ASRUserData* userData) {
  if (userData == nullptr) return;
  const char* const labels[] = {kiv::grammar::kWordListName};
  asrActivateLabels(userData, labels, 1);
}

// The words of a phrase the character says, then those of every answer the player may give.
void addPhraseAndAnswers(KivCharacter* character, int index, KivPhrase* phrase, WordListBuild& build) {
  kiv::vocabulary::addPhraseWords(character, index, phrase, build);
  const int responses = phrase->getResponseCount();
  for (int r = 0; r < responses; ++r) {
    const char* label = phrase->getResponse(r);
    if (label != nullptr) {
      kiv::vocabulary::addPhraseWords(character, index, character->getPlayerPhrase(label), build);
    }
  }
}

// The character's phrase under each key of the table, in the table's order. The character
// looks a key up in its phrase table first, so an initiator's own record stands only when
// that table lacks the key; a phrase-table item is that lookup's result already.
void addTableWords(KivCharacter* character, int index, KivPhraseTable* table, WordListBuild& build) {
  const bool phraseTable = table == character->getCharacterHash();
  for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
    KivPhrase* phrase = phraseTable ? item->record : character->getCharacterHash()->Lookup(item->key);
    if (phrase == nullptr) phrase = item->record;
    if (phrase != nullptr) addPhraseAndAnswers(character, index, phrase, build);
  }
}

void addCharacterWords() {
  KivState& state = kiv::state();
  WordListBuild build;
  for (int i = 0; i < state.characterCount && i < KivState::kMaxCharacters; ++i) {
    KivCharacter* character = state.characters[i];
    if (character == nullptr) continue;
    addTableWords(character, i, character->getCharacterInitiatorHash(), build);
    addTableWords(character, i, character->getCharacterHash(), build);
  }
}

// Whether the language map holds the word-list grammar already (from an earlier build).
bool wordListRegistered(const KivVoiceRecognition* controller) {
  const std::string path = kiv::grammar::grammarPath(kiv::grammar::kWordListName);
  for (int i = 0; i < controller->languageMapCount && i < kKivLanguageMapSize; ++i) {
    const char16_t* entry = controller->languageMap[i].grammarPath;
    if (entry == nullptr) continue;
    std::size_t n = 0;
    while (n < path.size() && entry[n] == static_cast<unsigned char>(path[n])) ++n;
    if (n == path.size() && entry[n] == u'\0') return true;
  }
  return false;
}

// The word-list grammar is written and registered, and the engine session rebuilt so that it
// holds every grammar, with the word list's label active. A list built again rewrites the
// same file, which the map names already: registering it once more would only make every
// later session compile it once more, and fill the map.
void rebuildSpeechSession(KivVoiceRecognition* controller, int words) {
  controller->stopRecognition();
  KivCreateBNFFile(kiv::state().wordKeys, words);
  if (!wordListRegistered(controller)) {
    char name[] = "wordList";
    KivCreateLanguageMap(name);
  }
  if (!controller->initialize()) return;
  asrCreateLabelList(controller->getUserData());
  activateWordListLabel(controller->getUserData());
}

int createWordList() {
  KivState& state = kiv::state();
  if (state.wordTable.Count() > 0) {
    if (state.voiceRecognition != nullptr) activateWordListLabel(state.voiceRecognition->getUserData());
    return state.wordTable.Count();
  }

  kiv::vocabulary::beginWordGeneration();
  addCharacterWords();

  kiv::vocabulary::WordListState& list = kiv::vocabulary::wordListState();
  list.currentWordIndex = 0;
  kiv::vocabulary::clearRandomHistory();

  const int words = state.wordTable.Count();
  if (words > 0 && kiv::vocabulary::takeWordKeys() && state.voiceRecognition != nullptr) {
    rebuildSpeechSession(state.voiceRecognition, words);
  }
  KivLoadWordStatistics();
  kiv::vocabulary::loadWordReviews();
  if (state.wordKeys != nullptr && state.sortOrder == static_cast<int>(KivSortOrder::Due)) {
    kiv::vocabulary::startDueOrder();
  }
  return words;
}

}  // namespace

int KivCreateWordList() {
  try {
    return createWordList();
  } catch (const std::exception&) {
    return kiv::state().wordTable.Count();  // out of memory mid-build: what was made is kept
  }
}

void KivClearWordList() {
  kiv::state().wordTable.Reset();
  kiv::vocabulary::clearRandomHistory();
}
