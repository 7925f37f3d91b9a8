// Building the word list from the loaded characters, and clearing it.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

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

// The phrases the character says under each key of the table, in the table's order. The
// character looks a key up in its phrase table first, so an initiator's own record stands
// only when that table lacks the key; a phrase-table item is that lookup's result already.
void addSaidPhrases(KivCharacter* character, KivPhraseTable* table, std::vector<KivPhrase*>& said) {
  const bool phraseTable = table == character->getCharacterHash();
  for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
    KivPhrase* phrase = phraseTable ? item->record : character->getCharacterHash()->Lookup(item->key);
    if (phrase == nullptr) phrase = item->record;
    if (phrase != nullptr) said.push_back(phrase);
  }
}

// Every phrase of the character in the order the build takes them: each phrase it says
// (initiators first), followed by every answer the player may give to it, null for an
// answer label that names no phrase. Taken a step at a time for all phrases (the phrases,
// their answer labels, the answers), so that the records each step reads, seldom in the
// cache, are read side by side rather than one after the other.
void characterPhrases(KivCharacter* character, std::vector<KivPhrase*>& phrases) {
  std::vector<KivPhrase*> said;
  addSaidPhrases(character, character->getCharacterInitiatorHash(), said);
  addSaidPhrases(character, character->getCharacterHash(), said);
  std::vector<int> answerCounts(said.size());
  std::vector<const char*> labels;
  for (std::size_t i = 0; i < said.size(); ++i) {
    const int responses = said[i]->getResponseCount();
    for (int r = 0; r < responses; ++r) {
      const char* label = said[i]->getResponse(r);
      if (label == nullptr) continue;
      labels.push_back(label);
      ++answerCounts[i];
    }
  }
  std::vector<KivPhrase*> answers(labels.size());
  for (std::size_t a = 0; a < labels.size(); ++a) answers[a] = character->getPlayerPhrase(labels[a]);
  phrases.clear();
  std::size_t a = 0;
  for (std::size_t i = 0; i < said.size(); ++i) {
    phrases.push_back(said[i]);
    for (int n = 0; n < answerCounts[i]; ++n) phrases.push_back(answers[a++]);
  }
}

void addCharacterWords() {
  KivState& state = kiv::state();
  WordListBuild build;
  std::vector<KivPhrase*> phrases;
  for (int i = 0; i < state.characterCount && i < KivState::kMaxCharacters; ++i) {
    KivCharacter* character = state.characters[i];
    if (character == nullptr) continue;
    characterPhrases(character, phrases);
    kiv::vocabulary::addPhrasesWords(character, i, phrases.data(), phrases.size(), build);
    // Filled while the character's phrases are still in the cache.
    build.fillNewWords();
  }
  build.finish();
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
