#include "vocabulary/phrase_words.h"

#include <cstring>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "frame/trim_text.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/records.h"
#include "vocabulary/word_store.h"

namespace kiv::vocabulary {

namespace {

using WordType = KivWord::KivWordType;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const char* text, const char* lower) {
  for (; *lower != '\0'; ++text, ++lower) {
    if (lowerAscii(*text) != *lower) return false;
  }
  return *text == '\0';
}

// A part of speech or translation that a help entry lacks: none at all, or "NONE".
bool isMissing(const char* text) {
  return text == nullptr || *text == '\0' || equalsIgnoringCase(text, "none");
}

// A word met again: a word of normal phrases met in an initiator, or the other way round,
// becomes a word of both kinds. Error responses change nothing.
void mergeWordType(KivWord* word, KivPhraseType phraseType) {
  const WordType type = word->getType();
  if ((type == WordType::NormalWord && phraseType == KivPhraseType::Initiator) ||
      (type == WordType::InitiatorWord && phraseType == KivPhraseType::Normal)) {
    word->setType(WordType::BothWord);
  }
}

// Fills a new word from part p of the phrase, reporting every gap in its data.
void fillWord(KivWord* word, const char* text, const PartWord& part, KivCharacter* character,
              int characterIndex, const KivPhrase* phrase, int p, WordListBuild& build) {
  const char* name = character->getName();
  word->setCharacterIndex(characterIndex);
  word->set(text);

  const char* phonetic = phrase->getPhoneticPart(p);
  if (phonetic != nullptr) {
    word->setPhonetic(phonetic);
  } else {
    build.log.report(name, kNoPhonetic, part.shown);
  }

  const char* audioLabel = phrase->getAudioPart(p);
  if (audioLabel != nullptr) {
    KivAudio* clip = character->getAudio(audioLabel);
    word->setAudio(clip);
    if (clip == nullptr) {
      build.log.report(name, kNoAudio, part.shown);
    } else if (!build.audioFiles.opens(clip->get())) {
      build.log.report(name, kNoAudioFile, clip->get());
    }
  }

  const char* helpLabel = phrase->getHelpLabel(p);
  KivHelp* help = helpLabel != nullptr ? character->getHelp(helpLabel) : nullptr;
  word->setHelp(help);
  const char* partOfSpeech = help != nullptr ? help->getPartOfSpeech() : nullptr;
  word->setPartOfSpeechType(partOfSpeech);
  if (help == nullptr) {
    build.log.report(name, kNoHelp, part.shown);
  } else if (isMissing(partOfSpeech)) {
    build.log.report(name, kNoPartOfSpeech, part.shown);
  }
  const char* translation = help != nullptr ? help->getTranslation() : nullptr;
  word->setTranslation(translation);
  if (isMissing(translation)) build.log.report(name, kNoTranslation, part.shown);

  word->setGoalType(phrase->getGoalType());
  word->setGoalText(phrase->getGoal());
  word->setType(phrase->getType() == KivPhraseType::Normal ? WordType::NormalWord : WordType::InitiatorWord);
}

}  // namespace

const char* partWord(const char* part, bool dropShortWords, PartWord* out) {
  if (part == nullptr || part[0] == '\0' || (part[0] >= '0' && part[0] <= '9')) return nullptr;
  kiv::copyText(out->shown, part);
  for (char* c = out->shown; *c != '\0'; ++c) *c = *c == '_' ? ' ' : lowerAscii(*c);
  std::memcpy(out->text, out->shown, std::strlen(out->shown) + 1);
  kiv::normalizePhraseText(out->text);
  if (out->text[0] == '\0') return nullptr;
  // Short words are counted before trimming, as they stand after normalisation.
  if (dropShortWords && std::strlen(out->text) <= 2) return nullptr;
  const char* word = kiv::trimText(out->text);
  if (equalsIgnoringCase(word, "end")) return nullptr;
  return word;
}

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase, WordListBuild& build) {
  build.log.open();
  if (character == nullptr || phrase == nullptr) return 0;
  KivWordTable& table = kiv::state().wordTable;
  const bool dropShortWords = kiv::state().gameMode == 1;
  const KivPhraseType phraseType = phrase->getType();
  int created = 0;
  PartWord part{};
  const int partCount = phrase->getPartCount();
  for (int p = 0; p < partCount; ++p) {
    const char* text = partWord(phrase->getPart(p), dropShortWords, &part);
    if (text == nullptr) continue;

    if (KivWord* known = table.Lookup(text); known != nullptr) {
      known->setCharacterIndex(characterIndex);
      mergeWordType(known, phraseType);
      continue;
    }

    KivWord* word = newWord();
    if (word == nullptr) continue;
    // The table takes two texts with the same hash for one key: a word whose hash another
    // word holds already cannot enter, and is dropped (unreported) rather than push that
    // word out.
    if (!table.Add(text, word, false)) {
      dropNewestWord();
      continue;
    }
    fillWord(word, text, part, character, characterIndex, phrase, p, build);
    ++created;
  }
  return created;
}

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase) {
  WordListBuild build;
  return addPhraseWords(character, characterIndex, phrase, build);
}

}  // namespace kiv::vocabulary
