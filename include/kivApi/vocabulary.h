#ifndef KIVAPI_VOCABULARY_H
#define KIVAPI_VOCABULARY_H

#include "kivApi/export.h"
#include "kivApi/records.h"

// The classroom word list: every distinct word of the loaded characters' phrases and of the
// player's answers to them, with its translation, phonetic spelling, audio clip, help entry,
// part of speech and goal data, and the characters in whose dialogs it occurs. Words are
// lower case (A to Z only) and keyed by their text. Host thread only.

// Order in which the word list is stepped.
enum class KivSortOrder : int {
  Alphabetical = 0,  // sorted, stepped one by one
  Random = 1,        // sorted, stepped by random draws with a history of the last 500
  DialogOrder = 2,   // the order in which the words were first met, stepped one by one
  // Review order, with a history of the last 500 like Random: the words whose review is due
  // (a word said badly first: it is due again at once and comes back after a few other
  // words), then the words never scored, in the order first met, then the rest. Every
  // classroom match is a review of the word; its score (the confidence) moves the word's
  // schedule, kept in "word.review" beside "word.stat".
  Due = 3
};

// Builds the word list from the characters loaded now, writes its grammar "wordList.bnf",
// registers it and rebuilds the engine session (when a voice recognition controller exists)
// with the label "wordList" active, and reads the stored word scores and the review schedule
// of the due order ("word.review"). Missing data of a word is reported in "badData.log". A
// list that is built already is not built again: only the label "wordList" is activated
// again. Returns the number of words.
KIVAPI_EXPORT int KivCreateWordList();
// Empties the word list so that the next KivCreateWordList builds it anew from the characters
// loaded then. The grammar and the engine's labels are left as they are. The words of a
// cleared list stay valid through the next build (a host may still show one) and are
// released by the build after it.
KIVAPI_EXPORT void KivClearWordList();

// Stepping. Each returns the new current word, skipping the words the filters hide, or null
// when no word is admitted (there is then no current word). The first call after a build or
// sort does not step.
KIVAPI_EXPORT KivWord* KivNextWord();
KIVAPI_EXPORT KivWord* KivPreviousWord();
// The current word, hidden by the filters or not; null when there is none.
KIVAPI_EXPORT KivWord* KivCurrentWord();
// Makes the named word (case of A to Z ignored) current. False when it is not in the list;
// the first word then becomes current and the random history is emptied.
KIVAPI_EXPORT bool KivSetCurrentWord(const char* text);

// Filters. A word is hidden unless one of its characters has its filter on and its part of
// speech is among the admitted ones (initially all six).
KIVAPI_EXPORT bool KivIsWordFiltered(KivWord* word);
// Sets the filter flag of the character in slot index; nothing for an empty slot.
KIVAPI_EXPORT void KivSetCharacterFilter(int index, bool on);
// on: admits bits when none of them is admitted yet. Off: flips bits when any of them is
// admitted (for the single bit of one part of speech, this hides it).
KIVAPI_EXPORT void KivSetPartOfSpeechFilter(KivPartOfSpeechFilter bits, bool on);
// The admitted parts of speech, a set of KivPartOfSpeechFilter bits.
KIVAPI_EXPORT int KivGetPartOfSpeechFilter();

// Takes the words anew in the order they were first met and sorts them for Alphabetical and
// Random (A to Z compared without case, other bytes by value). The current index and the
// random history stay: the current word becomes whatever word now stands at that index.
// Due starts its history anew on the word most due.
KIVAPI_EXPORT void KivSetSortOrder(KivSortOrder order);
KIVAPI_EXPORT KivSortOrder KivGetSortOrder();

// The number of words of the list, among those the filters admit, whose review is due now.
KIVAPI_EXPORT int KivGetDueWordCount();

#endif
