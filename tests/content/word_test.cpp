/*
 * Checks the word record: finding a part of speech in free text, the list of character slots,
 * trimmed texts, links to audio and help records, score keeping and copying. The largest group
 * covers the ring of five previous scores, which is filled either by drilling through
 * setCurrentScore or place by place through setPreviousScore. Both ways must work together, since
 * drilling may go on after stored scores were written back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kivApi/records.h"

namespace {

// The shorter names hide inside the longer ones: "Pronoun" contains "noun" and "adverbio" contains
// "verb". Looking for the short ones first would give 1 and 2 instead of 4 and 8. The last case
// shows that the search order decides, not the place in the text: "verb" stands first, yet the
// result is 4. Text without a known name gives 32.
TEST(WordPartOfSpeech, LongerWordsAreFoundFirstCaseIgnored) {
  const struct {
    const char* text;
    int bit;
  } cases[] = {
      {"Pronoun", 4},
      {"adverbio", 8},
      {"ADJECTIVE", 16},
      {"Noun, masculine", 1},
      {"Verb (irregular)", 2},
      {"pronombre", 32},
      {"NONE", 32},
      {"", 32},
      {nullptr, 32},
      {"reflexive verb, pronoun", 4},
  };
  for (const auto& c : cases) {
    KivWord word;
    word.setPartOfSpeechType(c.text);
    EXPECT_EQ(word.getPartOfSpeechFilter(), c.bit) << (c.text ? c.text : "null");
  }
}

TEST(WordPartOfSpeech, LongTextsAreSearchedWhole) {
  KivWord word;
  // The name begins only after 500 other characters, so a search of just the start of the text
  // would miss it.
  std::string text = std::string(500, 'x') + "Adjective";
  word.setPartOfSpeechType(text.c_str());
  EXPECT_EQ(word.getPartOfSpeechFilter(), static_cast<int>(KivPartOfSpeechFilter::Adjective));
}

TEST(WordPartOfSpeech, FilterBitsAreSingleBitsThatCombineToSixtyThree) {
  using F = KivPartOfSpeechFilter;
  // Six separate bits add up as 1 + 2 + 4 + 8 + 16 + 32 = 63. The checks run at compile time, so a
  // changed value stops the build.
  constexpr F all = F::Noun | F::Verb | F::Pronoun | F::Adverb | F::Adjective | F::Other;
  static_assert(static_cast<int>(all) == 63);
  static_assert((all & F::Adverb) == F::Adverb);
  static_assert(static_cast<int>(F::Noun & F::Verb) == 0);
}

TEST(WordCharacters, EachSlotIsKeptOnceUpToTwentyFive) {
  KivWord word;
  EXPECT_EQ(word.getCharacterIndex(0), -1);
  EXPECT_EQ(word.getCharacterCount(), 0);
  word.setCharacterIndex(3);
  word.setCharacterIndex(3);
  EXPECT_EQ(word.getCharacterCount(), 1);
  EXPECT_EQ(word.getCharacterIndex(0), 3);
  EXPECT_EQ(word.getCharacterIndex(1), -1);
  EXPECT_EQ(word.getCharacterIndex(-1), -1);
  // Slot 3 is already stored and is not added again, so the list reads 3, 0, 1, 2, 4, 5 and so on.
  // From index 4 each slot stands at its own index, and 24 is the last of the 25 kept.
  for (int i = 0; i < 40; ++i) word.setCharacterIndex(i);
  EXPECT_EQ(word.getCharacterCount(), KivWord::maxCharacters);
  EXPECT_EQ(word.getCharacterIndex(24), 24);
}

TEST(WordTexts, TranslationAndPhoneticAreTrimmedNullKeeps) {
  KivWord word;
  EXPECT_EQ(word.get(), nullptr);
  word.set("perro");
  word.setTranslation("  dog \n");
  word.setPhonetic(" PEH-rroh\n");
  word.setTranslation(nullptr);
  word.setPhonetic(nullptr);
  EXPECT_STREQ(word.get(), "perro");
  EXPECT_STREQ(word.getTranslation(), "dog");
  EXPECT_STREQ(word.getPhonetic(), "PEH-rroh");

  word.setGoalType("target");
  word.setGoalText("find it");
  // Null clears the goal type, while above it left translation and phonetic as they were.
  word.setGoalType(nullptr);
  EXPECT_EQ(word.getGoalType(), nullptr);
  EXPECT_STREQ(word.getGoalText(), "find it");
  word.setCharacterName("Ana");
  EXPECT_STREQ(word.getCharacterName(), "Ana");
}

TEST(WordLinks, AudioFileAndPartOfSpeechComeFromTheLinkedRecords) {
  KivWord word;
  EXPECT_EQ(word.getAudioFile(), nullptr);
  EXPECT_EQ(word.getPartOfSpeech(), nullptr);
  KivAudio audio;
  audio.set("perro.wav\n");
  KivHelp help;
  help.setPartOfSpeech("noun");
  // The word keeps the pointers it is given, as the address checks below show, so the linked
  // records must live as long as the word uses them.
  word.setAudio(&audio);
  word.setHelp(&help);
  EXPECT_STREQ(word.getAudioFile(), "perro.wav");
  EXPECT_EQ(word.getAudio(), &audio);
  EXPECT_EQ(word.getHelp(), &help);
  EXPECT_STREQ(word.getPartOfSpeech(), "noun");
}

// Reads all five places oldest first; a place without a score reads as 0.
std::vector<int> ringOf(const KivWord& word) {
  std::vector<int> ring;
  for (int i = 0; i < 5; ++i) ring.push_back(word.getPreviousScore(i));
  return ring;
}

// setCurrentScore returns the place the next score will go to: 1 to 4 while the ring fills, then 0
// once it is full. The sixth score overwrites place 0, and reading then starts at the oldest score
// left, 20.
TEST(WordScoreRing, RecordsInOrderThenWrapsOldestFirst) {
  KivWord word;
  EXPECT_EQ(word.getPreviousScoreCount(), 0);
  EXPECT_EQ(word.setCurrentScore(10), 1);
  EXPECT_EQ(word.setCurrentScore(20), 2);
  EXPECT_EQ(word.setCurrentScore(30), 3);
  EXPECT_EQ(word.getPreviousScoreCount(), 3);
  EXPECT_EQ(ringOf(word), (std::vector<int>{10, 20, 30, 0, 0}));
  EXPECT_EQ(word.getScore(0), 10);
  EXPECT_EQ(word.getScore(1), 30);
  EXPECT_EQ(word.getScore(2), 60);
  EXPECT_EQ(word.getAttempts(), 3);

  EXPECT_EQ(word.setCurrentScore(40), 4);
  EXPECT_EQ(word.setCurrentScore(50), 0);  // full: the oldest is again at the cursor
  EXPECT_EQ(ringOf(word), (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(word.setCurrentScore(60), 1);
  EXPECT_EQ(ringOf(word), (std::vector<int>{20, 30, 40, 50, 60}));
  EXPECT_EQ(word.getPreviousScoreCount(), 5);
  EXPECT_EQ(word.getAttempts(), 6);

  // Seven more scores, 70 to 130, go past the end of the ring again; the last five remain.
  for (int score = 70; score <= 130; score += 10) word.setCurrentScore(score);
  EXPECT_EQ(ringOf(word), (std::vector<int>{90, 100, 110, 120, 130}));
}

TEST(WordScoreRing, StoredPlacesAreWrittenDirectlyAndOtherIndicesIgnored) {
  KivWord word;
  word.setPreviousScore(0, 15);
  word.setPreviousScore(1, 25);
  // Valid places are 0 to 4; writing outside them is ignored and reading there gives 0.
  word.setPreviousScore(5, 99);
  word.setPreviousScore(-1, 99);
  EXPECT_EQ(ringOf(word), (std::vector<int>{15, 25, 0, 0, 0}));
  EXPECT_EQ(word.getPreviousScoreCount(), 2);
  EXPECT_EQ(word.getPreviousScore(5), 0);
  EXPECT_EQ(word.getPreviousScore(-1), 0);
}

// A history read back from a file, then drilled on: nothing stored may be lost.
TEST(WordScoreRing, DrillingAfterAReadBackKeepsTheStoredScores) {
  KivWord partial;
  for (int i = 0; i < 3; ++i) partial.setPreviousScore(i, (i + 1) * 10);
  // The score goes to place 3, behind the three stored ones. Had the cursor stayed at 0, the 40
  // would have overwritten the 10.
  EXPECT_EQ(partial.setCurrentScore(40), 4);
  EXPECT_EQ(ringOf(partial), (std::vector<int>{10, 20, 30, 40, 0}));

  KivWord full;
  for (int i = 0; i < 5; ++i) full.setPreviousScore(i, (i + 1) * 10);
  EXPECT_EQ(ringOf(full), (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(full.setCurrentScore(60), 1);  // replaces the oldest
  EXPECT_EQ(ringOf(full), (std::vector<int>{20, 30, 40, 50, 60}));
}

TEST(WordScoreRing, AZeroScoreCountsAsNoScore) {
  KivWord word;
  word.setCurrentScore(10);
  word.setCurrentScore(0);
  word.setCurrentScore(30);
  // The count is 1, not 2: the 30 behind the zero is not reached. The zero still counts as the
  // lowest score and as an attempt.
  EXPECT_EQ(word.getPreviousScoreCount(), 1);
  EXPECT_EQ(word.getScore(0), 0);
  EXPECT_EQ(word.getAttempts(), 3);
}

TEST(WordScores, StoredScoresAreSetDirectly) {
  KivWord word;
  word.setHighScore(90);
  word.setLowScore(12);
  word.setTotalScore(300);
  // The attempts are stored as given; setting the other figures has not counted as attempts.
  word.setAttempts(4);
  EXPECT_EQ(word.getScore(0), 12);
  EXPECT_EQ(word.getScore(1), 90);
  EXPECT_EQ(word.getScore(2), 300);
  EXPECT_EQ(word.getScore(3), 4);
  EXPECT_EQ(word.getScore(7), 0);
}

TEST(WordCopy, TextsAreDeepLinksAreShared) {
  // The audio record outlives the source word, because the copies keep pointing at this same
  // record after the source is gone.
  KivAudio audio;
  auto source = std::make_unique<KivWord>();
  source->set("gato");
  source->setTranslation("cat");
  source->setGoalText("goal");
  source->setCharacterIndex(2);
  source->setCurrentScore(44);
  source->setAudio(&audio);
  source->setType(KivWord::KivWordType::BothWord);
  KivWord constructed(*source);
  KivWord assigned;
  assigned.set("old");
  assigned = *source;
  EXPECT_NE(assigned.get(), source->get());
  source.reset();
  for (const KivWord* copy : {&constructed, &assigned}) {
    EXPECT_STREQ(copy->get(), "gato");
    EXPECT_STREQ(copy->getTranslation(), "cat");
    EXPECT_STREQ(copy->getGoalText(), "goal");
    EXPECT_EQ(copy->getCharacterIndex(0), 2);
    EXPECT_EQ(copy->getPreviousScore(0), 44);
    EXPECT_EQ(copy->getAudio(), &audio);
    EXPECT_EQ(copy->getType(), KivWord::KivWordType::BothWord);
  }
}

}  // namespace
