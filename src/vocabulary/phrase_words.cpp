#include "vocabulary/phrase_words.h"

#include <cstring>
#include <string_view>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/records.h"
#include "platform/ascii_text.h"
#include "vocabulary/word_store.h"

namespace kiv::vocabulary {

namespace {

using WordType = KivWord::KivWordType;

using kiv::ascii::equalsIgnoringCase;
using kiv::ascii::lower;

// A part of speech or translation that a help entry lacks: none at all, or "NONE".
bool isMissing(const char* text) {
  return text == nullptr || *text == '\0' || equalsIgnoringCase(text, "none");
}

// The kind of a word met again: a word of normal phrases met in an initiator, or the other
// way round, becomes a word of both kinds. Error responses change nothing.
WordType mergedWordType(WordType type, KivPhraseType phraseType) {
  if ((type == WordType::NormalWord && phraseType == KivPhraseType::Initiator) ||
      (type == WordType::InitiatorWord && phraseType == KivPhraseType::Normal)) {
    return WordType::BothWord;
  }
  return type;
}

// Fills a new word from part p of the phrase, reporting every gap in its data.
void fillWord(KivWord* word, const char* text, KivCharacter* character, int characterIndex,
              const KivPhrase* phrase, int p, WordListBuild& build) {
  const char* name = character->getName();
  char shown[PartWord::kTextSize];
  shownPart(phrase->getPart(p), shown);
  word->setCharacterIndex(characterIndex);
  word->set(text);

  const char* phonetic = phrase->getPhoneticPart(p);
  if (phonetic != nullptr) {
    word->setPhonetic(phonetic);
  } else {
    build.log.report(name, kNoPhonetic, shown);
  }

  const char* audioLabel = phrase->getAudioPart(p);
  if (audioLabel != nullptr) {
    KivAudio* clip = character->getAudio(audioLabel);
    word->setAudio(clip);
    if (clip == nullptr) {
      build.log.report(name, kNoAudio, shown);
    } else if (build.log.keepsReports()) {
      // Whether the file opens matters only to the log.
      build.log.reportUnlessOpens(name, clip->get(), build.audioFiles.ask(clip->get()));
    }
  }

  const char* helpLabel = phrase->getHelpLabel(p);
  KivHelp* help = helpLabel != nullptr ? character->getHelp(helpLabel) : nullptr;
  word->setHelp(help);
  const char* partOfSpeech = help != nullptr ? help->getPartOfSpeech() : nullptr;
  word->setPartOfSpeechType(partOfSpeech);
  if (help == nullptr) {
    build.log.report(name, kNoHelp, shown);
  } else if (isMissing(partOfSpeech)) {
    build.log.report(name, kNoPartOfSpeech, shown);
  }
  const char* translation = help != nullptr ? help->getTranslation() : nullptr;
  word->setTranslation(translation);
  if (isMissing(translation)) build.log.report(name, kNoTranslation, shown);

  word->setGoalType(phrase->getGoalType());
  word->setGoalText(phrase->getGoal());
  word->setType(phrase->getType() == KivPhraseType::Normal ? WordType::NormalWord : WordType::InitiatorWord);
}

// Each byte of a part as it stands in the word: A to Z lowered, "_" a blank, and 0 for the
// bytes the normalisation deletes. Taken from the normalisation itself, byte by byte, so
// that the two never disagree.
struct PartBytes {
  unsigned char to[256] = {};
  PartBytes() {
    for (int byte = 1; byte < 256; ++byte) {
      char text[2] = {byte == '_' ? ' ' : lower(static_cast<char>(byte)), '\0'};
      kiv::normalizePhraseText(text);
      to[byte] = static_cast<unsigned char>(text[0]);
    }
  }
};

const PartBytes& partBytes() {
  static const PartBytes bytes;
  return bytes;
}

// A word met again gains the character and may become a word of both kinds; its record is
// touched only for what changes.
void meetAgain(KnownWord& known, int characterIndex, KivPhraseType phraseType) {
  if (known.lastCharacter != characterIndex) {
    known.word->setCharacterIndex(characterIndex);
    known.lastCharacter = characterIndex;
  }
  const WordType merged = mergedWordType(known.type, phraseType);
  if (merged != known.type) {
    known.word->setType(merged);
    known.type = merged;
  }
}

}  // namespace

const char* partWord(const char* part, bool dropShortWords, PartWord* out) {
  if (part == nullptr || part[0] == '\0' || (part[0] >= '0' && part[0] <= '9')) return nullptr;
  // Lowering, blanks for "_" and the normalisation in one pass over the part.
  const PartBytes& bytes = partBytes();
  char* end = out->text;
  for (int i = 0; i < PartWord::kTextSize - 1 && part[i] != '\0'; ++i) {
    // Written whatever it is, kept when not deleted: no branch to mispredict.
    const unsigned char c = bytes.to[static_cast<unsigned char>(part[i])];
    *end = static_cast<char>(c);
    end += c != 0 ? 1 : 0;
  }
  *end = '\0';
  if (end == out->text) return nullptr;
  // Short words are counted before trimming, as they stand after normalisation.
  if (dropShortWords && end - out->text <= 2) return nullptr;
  // Trimmed as trimText does: blanks in front, blanks and line ends behind.
  char* word = out->text;
  while (*word == ' ') ++word;
  while (end > word && (end[-1] == ' ' || end[-1] == '\n' || end[-1] == '\r')) --end;
  std::memset(end, 0, 8);  // the terminator and the padding
  out->length = static_cast<std::size_t>(end - word);
  // The word is lower case already, so "end" in any case is "end" here.
  if (out->length == 3 && std::memcmp(word, "end", 3) == 0) return nullptr;
  return word;
}

void shownPart(const char* part, char (&shown)[PartWord::kTextSize]) {
  kiv::copyText(shown, part);
  for (char* c = shown; *c != '\0'; ++c) *c = *c == '_' ? ' ' : lower(*c);
}

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase, WordListBuild& build) {
  build.log.open();
  if (character == nullptr || phrase == nullptr) return 0;
  KivWordTable& table = kiv::state().wordTable;
  if (build.wordsBefore < 0) build.wordsBefore = table.Count();
  const bool dropShortWords = kiv::state().gameMode == 1;
  const KivPhraseType phraseType = phrase->getType();
  int created = 0;
  PartWord part;
  const int partCount = phrase->getPartCount();
  for (int p = 0; p < partCount; ++p) {
    const char* text = partWord(phrase->getPart(p), dropShortWords, &part);
    if (text == nullptr) continue;
    const std::string_view key(text, part.length);
    const std::size_t hash = TextIndex<KnownWord>::hashOf(key);

    if (KnownWord* known = build.words.find(key, hash); known != nullptr) {
      if (known->word != nullptr) meetAgain(*known, characterIndex, phraseType);
      continue;
    }
    // New to this build; a list that held words before may hold this one.
    if (KivWord* listed = build.wordsBefore > 0 ? table.Lookup(text) : nullptr; listed != nullptr) {
      meetAgain(build.words.add(key, hash, KnownWord{listed, KnownWord::kNoCharacter, listed->getType()}),
                characterIndex, phraseType);
      continue;
    }

    KivWord* word = newWord();
    if (word == nullptr) continue;
    // A word the table refuses cannot enter, and is dropped (unreported) rather than push
    // another word out; so are its later occurrences.
    if (!table.Add(text, word, false)) {
      dropNewestWord();
      build.words.add(key, hash, KnownWord{});
      continue;
    }
    fillWord(word, text, character, characterIndex, phrase, p, build);
    build.words.add(key, hash, KnownWord{word, characterIndex, word->getType()});
    ++created;
  }
  return created;
}

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase) {
  WordListBuild build;
  return addPhraseWords(character, characterIndex, phrase, build);
}

}  // namespace kiv::vocabulary
