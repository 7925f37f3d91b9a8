/*
 * Checks the phrase record as a whole: its starting values, score keeping, goal fields, copies,
 * and setters that are given the phrase's own texts. The copy tests rest on a pair of helpers:
 * fullPhrase fills a phrase and expectFull states what it must then hold, so a value changed in
 * one has to be changed in the other. Copies are checked after the original has been altered and
 * destroyed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "kivApi/phrase.h"

namespace {

TEST(PhraseRecord, StartsEmpty) {
  KivPhrase phrase;
  EXPECT_EQ(phrase.get(), nullptr);
  EXPECT_EQ(phrase.getPartCount(), 0);
  EXPECT_EQ(phrase.getResponseCount(), 0);
  EXPECT_STREQ(phrase.getLabel(), "");
  EXPECT_STREQ(phrase.getAudio(), "");
  EXPECT_EQ(phrase.getTranslation(), nullptr);
  EXPECT_EQ(phrase.getPhonetic(), nullptr);
  EXPECT_EQ(phrase.getGoal(), nullptr);
  EXPECT_FALSE(phrase.getIsGoal());
  EXPECT_FALSE(phrase.isGoalComplete());
  EXPECT_FALSE(phrase.getIsCompleted());
  // The lowest score starts high, so that a first score below 10000 becomes the lowest.
  EXPECT_EQ(phrase.getScore(0), 10000);
  EXPECT_EQ(phrase.getScore(1), 0);
  EXPECT_EQ(phrase.getScore(2), 0);
  EXPECT_EQ(phrase.getAttempts(), 0);
}

// The index picks the figure: 0 the lowest, 1 the highest, 2 the total and 3 the attempts. After
// 75 and 90 these are 75, 90, 165 and 2; other indices give 0.
TEST(PhraseScores, EachScoreIsOneAttempt) {
  KivPhrase phrase;
  phrase.setScore(75);
  EXPECT_EQ(phrase.getScore(0), 75);
  EXPECT_EQ(phrase.getScore(1), 75);
  phrase.setScore(90);
  EXPECT_EQ(phrase.getScore(0), 75);
  EXPECT_EQ(phrase.getScore(1), 90);
  EXPECT_EQ(phrase.getScore(2), 165);
  EXPECT_EQ(phrase.getAttempts(), 2);
  EXPECT_EQ(phrase.getScore(3), 2);
  EXPECT_EQ(phrase.getScore(4), 0);
  EXPECT_EQ(phrase.getScore(-1), 0);
}

TEST(PhraseScores, StoredScoresAreSetDirectlyAndTotalsSaturate) {
  KivPhrase phrase;
  phrase.setLowScore(20);
  phrase.setHighScore(80);
  // Only 5 remain below the int limit, so adding 50 would overflow; the total must stop at
  // INT_MAX, and the attempts likewise. The score 50 lies between the stored 20 and 80, so neither
  // bound moves.
  phrase.setTotalScore(INT_MAX - 5);
  phrase.setAttempts(INT_MAX);
  phrase.setScore(50);
  EXPECT_EQ(phrase.getScore(0), 20);
  EXPECT_EQ(phrase.getScore(1), 80);
  EXPECT_EQ(phrase.getScore(2), INT_MAX);
  EXPECT_EQ(phrase.getAttempts(), INT_MAX);
}

TEST(PhraseGoal, GoalTextIsTrimmedBitmapsAreNot) {
  KivPhrase phrase;
  phrase.setGoal("  find the key \n\n");
  EXPECT_STREQ(phrase.getGoal(), "find the key");
  // A goal of spaces only becomes empty text, while a null goal removes the text and reads back as
  // null.
  phrase.setGoal("   ");
  EXPECT_STREQ(phrase.getGoal(), "");
  phrase.setGoal(nullptr);
  EXPECT_EQ(phrase.getGoal(), nullptr);

  phrase.setGoalPrimaryBitmap(" key.bmp ");
  phrase.setGoalSecondaryBitmap("door.bmp\n");
  EXPECT_STREQ(phrase.getGoalPrimaryBitmap(), " key.bmp ");
  EXPECT_STREQ(phrase.getGoalSecondaryBitmap(), "door.bmp\n");
}

// Goal type and primary bitmap are two names for one stored text, so writing through either
// changes what both return.
TEST(PhraseGoal, GoalTypeIsThePrimaryBitmap) {
  KivPhrase phrase;
  phrase.setGoalType("target");
  EXPECT_STREQ(phrase.getGoalPrimaryBitmap(), "target");
  phrase.setGoalPrimaryBitmap("other");
  EXPECT_STREQ(phrase.getGoalType(), "other");
}

TEST(PhraseGoal, ASetterMayBeGivenTheTextItReturned) {
  KivPhrase phrase;
  phrase.setGoal(" keep ");
  // The argument points at the text being replaced; the setter has to copy it before releasing the
  // old one.
  phrase.setGoal(phrase.getGoal());
  EXPECT_STREQ(phrase.getGoal(), "keep");
  phrase.setGoalType("t");
  phrase.setGoalType(phrase.getGoalType());
  EXPECT_STREQ(phrase.getGoalType(), "t");
}

// The text, translation, phonetic and both label lists have two entries each, so their counts
// agree. The three local strings end with this function, so the phrase must hold its own copies of
// them.
KivPhrase fullPhrase() {
  KivPhrase phrase;
  std::string code = "ci1";
  std::string label = "ana-ci1";
  std::string audio = "a1";
  phrase.setSpeakerType(code.data());
  phrase.setLabel(label.data());
  phrase.setResponseLabels("u1 u2 end", "ana");
  phrase.setAction("wave");
  phrase.setAudio(audio.data());
  phrase.setLabels("a1 a2", 'a');
  phrase.setLabels("h1 NONE", 'h');
  phrase.set("Hola|amigo");
  phrase.setTranslation("Hello|friend");
  phrase.setPhonetic("OH-lah ah-MEE-goh");
  phrase.setGoal("greet");
  phrase.setGoalPrimaryBitmap("p.bmp");
  phrase.setGoalSecondaryBitmap("s.bmp");
  phrase.setIsGoal(true);
  phrase.setScore(40);
  return phrase;
}

void expectFull(const KivPhrase& phrase) {
  EXPECT_STREQ(phrase.get(), "Hola amigo");
  EXPECT_STREQ(phrase.getPart(1), "amigo");
  EXPECT_STREQ(phrase.getLabel(), "ana-ci1");
  EXPECT_EQ(phrase.getType(), KivPhraseType::Initiator);
  EXPECT_EQ(phrase.getSpeaker(), KivPhrase::KivSpeaker::Character);
  // The end marker takes a place in the list: u1, u2 and end make three.
  EXPECT_EQ(phrase.getResponseCount(), 3);
  EXPECT_STREQ(phrase.getResponse(2), "end");
  EXPECT_STREQ(phrase.getAction(), "wave");
  EXPECT_STREQ(phrase.getAudio(), "a1");
  EXPECT_STREQ(phrase.getAudioPart(1), "a2");
  EXPECT_STREQ(phrase.getHelpLabel(1), "NONE");
  EXPECT_STREQ(phrase.getTranslation(), "Hello friend");
  EXPECT_STREQ(phrase.getTranslationPart(1), "friend");
  EXPECT_STREQ(phrase.getPhoneticPart(1), "ah-MEE-goh");
  EXPECT_STREQ(phrase.getGoal(), "greet");
  EXPECT_STREQ(phrase.getGoalType(), "p.bmp");
  EXPECT_STREQ(phrase.getGoalSecondaryBitmap(), "s.bmp");
  EXPECT_TRUE(phrase.getIsGoal());
  EXPECT_EQ(phrase.getScore(0), 40);
  EXPECT_EQ(phrase.getAttempts(), 1);
}

TEST(PhraseCopy, CopiesAreDeepAndIndependentOfTheOriginal) {
  auto original = std::make_unique<KivPhrase>(fullPhrase());
  KivPhrase constructed(*original);
  KivPhrase assigned;
  // The target starts with three parts and one response, against two and three in the source, so
  // leftovers of the old lists would show.
  assigned.set("old|text|here");
  assigned.setResponseLabels("u9", "x");
  assigned = *original;

  // On char pointers EXPECT_NE compares addresses, not characters: equal texts must lie in
  // separate storage.
  EXPECT_NE(constructed.get(), original->get());
  EXPECT_NE(assigned.getPart(0), original->getPart(0));
  EXPECT_NE(assigned.getResponse(0), original->getResponse(0));

  original->set("changed");
  original->clearResponse();
  original->setGoal("other");
  original.reset();  // the copies must not point into the released texts
  expectFull(constructed);
  expectFull(assigned);
}

// Each list keeps its texts together and replaces them all at once: a setter given a text
// the phrase itself holds must read it before the old texts go.
TEST(PhraseTexts, SettersGivenThePhrasesOwnTextsReadThemFirst) {
  KivPhrase phrase = fullPhrase();
  phrase.set(phrase.getPart(1));
  EXPECT_STREQ(phrase.get(), "amigo");
  phrase.set(phrase.get());
  EXPECT_STREQ(phrase.getPart(0), "amigo");
  // The joined translation has no bar left, so it comes back as one part. That matches the phrase,
  // which has had a single part since the calls above, and so the setter returns true.
  EXPECT_TRUE(phrase.setTranslation(phrase.getTranslation()));
  EXPECT_STREQ(phrase.getTranslationPart(0), "Hello friend");
  EXPECT_TRUE(phrase.setPhonetic(phrase.getPhoneticPart(0)));
  EXPECT_STREQ(phrase.getPhonetic(), "OH-lah");
  phrase.setLabels(phrase.getHelpLabel(0), 'h');
  EXPECT_STREQ(phrase.getHelpLabel(0), "h1");
  phrase.setResponse(phrase.getResponse(0));
  // The fourth response goes behind "end"; the marker does not stop later ones from being
  // appended.
  ASSERT_EQ(phrase.getResponseCount(), 4);
  EXPECT_STREQ(phrase.getResponse(3), "ana-u1");
  EXPECT_STREQ(phrase.getResponse(2), "end");
}

TEST(PhraseCopy, SelfAssignmentKeepsTheTexts) {
  KivPhrase phrase = fullPhrase();
  KivPhrase& alias = phrase;
  phrase = alias;
  expectFull(phrase);
}

}  // namespace
