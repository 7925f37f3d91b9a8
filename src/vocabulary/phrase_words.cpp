#include "vocabulary/phrase_words.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/records.h"
#include "platform/ascii_text.h"
#include "vocabulary/read_ahead.h"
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

// What a new word's data is read from: the labels of its phrase part and the records they
// name.
struct PartData {
  const char* phonetic;
  const char* audioLabel;
  const char* helpLabel;
  KivAudio* clip;
  KivHelp* help;
};

// Fills a new word from the data of its phrase part, reporting every gap in its data.
void fillWord(const NewWord& fill, const PartData& data, WordListBuild& build) {
  KivWord* word = fill.word;
  const char* name = fill.character->getName();
  char shown[PartWord::kTextSize];
  shownPart(fill.phrase->getPart(fill.part), shown);

  if (data.phonetic != nullptr) {
    word->setPhonetic(data.phonetic);
  } else {
    build.log.report(name, kNoPhonetic, shown);
  }

  if (data.audioLabel != nullptr) {
    word->setAudio(data.clip);
    if (data.clip == nullptr) {
      build.log.report(name, kNoAudio, shown);
    } else if (build.log.keepsReports()) {
      // Whether the file opens matters only to the log.
      build.log.reportUnlessOpens(name, data.clip->get(), build.audioFiles.ask(data.clip->get()));
    }
  }

  KivHelp* help = data.help;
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

  word->setGoalType(fill.phrase->getGoalType());
  word->setGoalText(fill.phrase->getGoal());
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
// touched only for a change of kind, and gains the slot with the next fillNewWords.
void meetAgain(KnownWord& known, int characterIndex, KivPhraseType phraseType, WordListBuild& build) {
  if (known.lastCharacter != characterIndex) {
    build.slotsMet.push_back(SlotMet{known.word, characterIndex});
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

namespace {

// The words of the phrase, whose kind is phraseType.
int addWordsOf(KivCharacter* character, int characterIndex, const KivPhrase* phrase, KivPhraseType phraseType,
               WordListBuild& build) {
  build.log.open();
  if (character == nullptr || phrase == nullptr) return 0;
  KivWordTable& table = kiv::state().wordTable;
  if (build.wordsBefore < 0) build.wordsBefore = table.Count();
  const bool dropShortWords = kiv::state().gameMode == 1;
  int created = 0;
  PartWord part;
  const int partCount = phrase->getPartCount();
  for (int p = 0; p < partCount; ++p) {
    const char* text = partWord(phrase->getPart(p), dropShortWords, &part);
    if (text == nullptr) continue;
    const std::string_view key(text, part.length);
    const std::size_t hash = TextIndex<KnownWord>::hashOf(key);

    if (KnownWord* known = build.words.find(key, hash); known != nullptr) {
      if (known->word != nullptr) meetAgain(*known, characterIndex, phraseType, build);
      continue;
    }
    // New to this build; a list that held words before may hold this one.
    if (KivWord* listed = build.wordsBefore > 0 ? table.Lookup(text) : nullptr; listed != nullptr) {
      meetAgain(build.words.add(key, hash, KnownWord{listed, KnownWord::kNoCharacter, listed->getType()}),
                characterIndex, phraseType, build);
      continue;
    }

    KivWord* word = newWord();
    if (word == nullptr) continue;
    // Its place among the words waiting for their data is taken before it enters the list,
    // so that no word of the list misses its data.
    build.unfilled.push_back(NewWord{word, character, phrase, p});
    // A word the table refuses cannot enter, and is dropped (unreported) rather than push
    // another word out; so are its later occurrences.
    if (!table.Add(text, word, false)) {
      build.unfilled.pop_back();
      dropNewestWord();
      build.words.add(key, hash, KnownWord{});
      continue;
    }
    // What lies in the new record alone is set at once; the rest waits for fillNewWords.
    const WordType type =
        phraseType == KivPhraseType::Normal ? WordType::NormalWord : WordType::InitiatorWord;
    word->setCharacterIndex(characterIndex);
    word->set(text);
    word->setType(type);
    build.words.add(key, hash, KnownWord{word, characterIndex, type});
    ++created;
  }
  return created;
}

}  // namespace

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase, WordListBuild& build) {
  return addWordsOf(character, characterIndex, phrase,
                    phrase != nullptr ? phrase->getType() : KivPhraseType::Normal, build);
}

// The data of the new words is read in groups, one step for all words of a group before the
// next: the phrase's labels, then the clip and help entry they name, then those records'
// texts. Each step reads records that are seldom in the cache (a phrase's label blocks, a
// bucket and an item of the character's tables, the entries), and the reads of a group's
// words do not wait for each other, where a word at a time waits for each in turn.
void WordListBuild::fillNewWords() {
  constexpr std::size_t kGroup = 16;
  PartData data[kGroup];
  for (std::size_t first = 0; first < unfilled.size(); first += kGroup) {
    const std::size_t count = std::min(kGroup, unfilled.size() - first);
    const NewWord* group = unfilled.data() + first;
    for (std::size_t i = 0; i < count; ++i) {
      const KivPhrase* phrase = group[i].phrase;
      data[i].phonetic = phrase->getPhoneticPart(group[i].part);
      data[i].audioLabel = phrase->getAudioPart(group[i].part);
      data[i].helpLabel = phrase->getHelpLabel(group[i].part);
    }
    for (std::size_t i = 0; i < count; ++i) {
      data[i].clip =
          data[i].audioLabel != nullptr ? group[i].character->getAudio(data[i].audioLabel) : nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
      data[i].help = data[i].helpLabel != nullptr ? group[i].character->getHelp(data[i].helpLabel) : nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (data[i].clip != nullptr) readAhead(data[i].clip->get());
      if (data[i].help != nullptr) {
        readAhead(data[i].help->getPartOfSpeech());
        readAhead(data[i].help->getTranslation());
      }
    }
    for (std::size_t i = 0; i < count; ++i) fillWord(group[i], data[i], *this);
  }
  unfilled.clear();
  // The slots in the order met, after each word's first; the records, all of this build,
  // lie close together.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < slotsMet.size(); ++i) {
    if (i + kAhead < slotsMet.size()) readAhead(slotsMet[i + kAhead].word);
    slotsMet[i].word->setCharacterIndex(slotsMet[i].slot);
  }
  slotsMet.clear();
}

int addPhrasesWords(KivCharacter* character, int characterIndex, KivPhrase* const* phrases, std::size_t count,
                    WordListBuild& build) {
  // The records of the next group (their kind, their first and last parts) are asked for
  // side by side while the words of this one are taken.
  constexpr std::size_t kGroup = 8;
  KivPhraseType kinds[2 * kGroup] = {};
  const auto ask = [&](std::size_t first) {
    for (std::size_t i = first; i < std::min(count, first + kGroup); ++i) {
      if (phrases[i] == nullptr) continue;
      kinds[i % (2 * kGroup)] = phrases[i]->getType();
      readAhead(phrases[i]->getPart(0));
      readAhead(phrases[i]->getPart(phrases[i]->getPartCount() - 1));
    }
  };
  int created = 0;
  ask(0);
  for (std::size_t first = 0; first < count; first += kGroup) {
    ask(first + kGroup);
    for (std::size_t i = first; i < std::min(count, first + kGroup); ++i) {
      created += addWordsOf(character, characterIndex, phrases[i], kinds[i % (2 * kGroup)], build);
    }
  }
  return created;
}

int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase) {
  WordListBuild build;
  const int created = addPhraseWords(character, characterIndex, phrase, build);
  build.finish();
  return created;
}

}  // namespace kiv::vocabulary
