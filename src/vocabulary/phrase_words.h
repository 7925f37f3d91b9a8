#ifndef KIV_VOCABULARY_PHRASE_WORDS_H
#define KIV_VOCABULARY_PHRASE_WORDS_H

#include <climits>
#include <cstddef>
#include <vector>

#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "vocabulary/audio_files.h"
#include "vocabulary/bad_data_log.h"
#include "vocabulary/text_index.h"

namespace kiv::vocabulary {

// A word of the list as the build keeps it at hand: its record (null for a text the word
// table refused), its kind and the character slot it was met in last, so that a word met
// again in the same slot or as the same kind does not touch its record. A new slot enters the
// record with the build's next fillNewWords, in the order the slots are met.
struct KnownWord {
  KivWord* word = nullptr;
  static constexpr int kNoCharacter = INT_MIN;
  int lastCharacter = kNoCharacter;  // the slot met last in this build
  KivWord::KivWordType type = KivWord::KivWordType::NormalWord;
};

// A word created by the build whose data still waits for its phrase part: part `part` of
// `phrase`, said by `character`.
struct NewWord {
  KivWord* word;
  KivCharacter* character;
  const KivPhrase* phrase;
  int part;
};

// A slot a word of the list was met in after its first.
struct SlotMet {
  KivWord* word;
  int slot;
};

// What the phrases of one build share: the log, opened once for the whole build, the words
// met so far, and the clip files whose reports wait for their check. A word enters the list
// (its text, slot and kind) as it is met; its other data, which lie in further records of the
// character, is filled in with that of the words created after it, by fillNewWords, which
// reads those records a few words at once. When the build ends the words are filled, the
// files checked and the log written.
struct WordListBuild {
  WordListBuild() = default;
  // A build left early (memory ran out) keeps what it can; a build that ends normally calls
  // finish itself, so that what fails there reaches its caller.
  ~WordListBuild() {
    try {
      finish();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the reports and data not yet written are lost
    }
  }
  WordListBuild(const WordListBuild&) = delete;
  WordListBuild& operator=(const WordListBuild&) = delete;

  // Fills the words created since the last call, in the order created, and gives the words
  // met since then their new slots.
  void fillNewWords();

  // Fills the new words, checks the clip files and writes the log; a second call finds
  // nothing left to do.
  void finish() {
    fillNewWords();
    if (log.keepsReports()) audioFiles.checkAll();
    log.write(audioFiles);
  }

  BadDataLog log;
  TextIndex<KnownWord> words;
  int wordsBefore = -1;  // in the list when the build added its first phrase; -1 before that
  AudioFileCheck audioFiles;
  std::vector<NewWord> unfilled;
  std::vector<SlotMet> slotsMet;
};

// A phrase part on its way to a word. A part longer than the word limit is cut to it, as the
// word list's keys are.
struct PartWord {
  static constexpr int kTextSize = 64;  // 63 characters and the terminator
  // Lowered, "_" made blanks, normalised; the word is trimmed inside it, and padded for
  // TextIndex.
  char text[kTextSize + 8] = {};
  std::size_t length = 0;  // of the word
};

// The word a phrase part gives, pointing into out, or null when the part gives none: an
// empty part, one beginning with a digit, one that normalises to nothing, the word "end",
// and with dropShortWords a part of two characters or fewer.
const char* partWord(const char* part, bool dropShortWords, PartWord* out);

// The part as the log shows it: lowered, "_" made blanks, cut to the word limit.
void shownPart(const char* part, char (&shown)[PartWord::kTextSize]);

// Adds the words of the phrase's parts to the word list under the character's slot
// characterIndex, reporting the missing data of each new word in the build's log; returns
// the number of new words. A word already in the list only gains the character and may
// become a word of both kinds. The new words' data is filled in by build.fillNewWords.
int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase, WordListBuild& build);
// addPhraseWords for each of count phrases in turn; returns the number of new words.
int addPhrasesWords(KivCharacter* character, int characterIndex, KivPhrase* const* phrases, std::size_t count,
                    WordListBuild& build);
// The same with a log of its own, opened and closed around the phrase.
int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase);

}  // namespace kiv::vocabulary

#endif
