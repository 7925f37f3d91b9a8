#ifndef KIV_VOCABULARY_PHRASE_WORDS_H
#define KIV_VOCABULARY_PHRASE_WORDS_H

#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "vocabulary/audio_files.h"
#include "vocabulary/bad_data_log.h"

namespace kiv::vocabulary {

// What the phrases of one build share: the log, opened once for the whole build, and
// whether each audio file met so far can be opened for reading.
struct WordListBuild {
  BadDataLog log;
  AudioFileCheck audioFiles;
};

// The texts of one phrase part on its way to a word. A part longer than the word limit is
// cut to it, as the word list's keys are.
struct PartWord {
  static constexpr int kTextSize = 64;  // 63 characters and the terminator
  char shown[kTextSize];                // lower case, "_" made blanks: the form the log reports
  char text[kTextSize];                 // normalised; the word is trimmed inside it
};

// The word a phrase part gives, pointing into out, or null when the part gives none: an
// empty part, one beginning with a digit, one that normalises to nothing, the word "end",
// and with dropShortWords a part of two characters or fewer.
const char* partWord(const char* part, bool dropShortWords, PartWord* out);

// Adds the words of the phrase's parts to the word list under the character's slot
// characterIndex, reporting the missing data of each new word in the build's log; returns
// the number of new words. A word already in the list only gains the character and may
// become a word of both kinds.
int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase, WordListBuild& build);
// The same with a log of its own, opened and closed around the phrase.
int addPhraseWords(KivCharacter* character, int characterIndex, KivPhrase* phrase);

}  // namespace kiv::vocabulary

#endif
