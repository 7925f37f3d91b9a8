/*
 * Checks how a phrase splits its text, translation and phonetic spelling into parts and joins them
 * again with spaces. The three share one part count: the text sets it, and a translation or
 * phonetic is measured against it, or sets it when the phrase has no parts yet. The setters of
 * those two return whether the counts agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivApi/phrase.h"

namespace {

std::vector<std::string> partsOf(const KivPhrase& phrase) {
  std::vector<std::string> parts;
  for (int i = 0; i < phrase.getPartCount(); ++i)
    parts.emplace_back(phrase.getPart(i) ? phrase.getPart(i) : "<null>");
  return parts;
}

// The expected parts come from the index getter and the expected text from get(), which joins
// them.
struct SplitCase {
  const char* input;
  std::vector<std::string> parts;
  const char* text;
};

// A piece of no length is dropped, but a piece of spaces stays as an empty part. So "a|   |b" has
// three parts and joins to "a  b" with two spaces, while "   |b" joins to " b" and loses the
// leading space when the whole is trimmed.
TEST(PhraseText, SplitsAtBarsDropsEmptyPiecesAndJoinsWithSpaces) {
  const SplitCase cases[] = {
      {" Hola | que tal ", {"Hola", "que tal"}, "Hola que tal"},
      {"a|b|c", {"a", "b", "c"}, "a b c"},
      {"a||b", {"a", "b"}, "a b"},
      {"|a|", {"a"}, "a"},
      {"||||", {}, ""},
      {"", {}, ""},
      {"plain words", {"plain words"}, "plain words"},
      // Only spaces are trimmed from a part; a piece of spaces is an empty part.
      {"a|   |b", {"a", "", "b"}, "a  b"},
      {"   |b", {"", "b"}, "b"},
      {"\ttab\t|x", {"\ttab\t", "x"}, "\ttab\t x"},
      // The whole text also loses trailing line feeds.
      {"hola|adios\n", {"hola", "adios\n"}, "hola adios"},
  };
  for (const auto& c : cases) {
    KivPhrase phrase;
    phrase.set(c.input);
    EXPECT_EQ(partsOf(phrase), c.parts) << c.input;
    // Even an input without parts, such as "||||", must leave empty text here, not the null of a
    // phrase never set.
    ASSERT_NE(phrase.get(), nullptr) << c.input;
    EXPECT_STREQ(phrase.get(), c.text) << c.input;
  }
}

TEST(PhraseText, NullTextIsEmpty) {
  KivPhrase phrase;
  phrase.set("a|b");
  phrase.set(nullptr);
  EXPECT_EQ(phrase.getPartCount(), 0);
  EXPECT_STREQ(phrase.get(), "");
}

TEST(PhraseText, ASecondSetReplacesTheParts) {
  KivPhrase phrase;
  phrase.set("a|b|c");
  phrase.set("x");
  EXPECT_EQ(partsOf(phrase), std::vector<std::string>{"x"});
  EXPECT_EQ(phrase.getPart(1), nullptr);
  EXPECT_STREQ(phrase.get(), "x");
}

TEST(PhraseText, PartsBeyondTheThirtySecondAreDropped) {
  std::string input;
  // The pieces run from w0 to w39, each closed by a bar; w31 is the last that fits.
  for (int i = 0; i < 40; ++i) input += "w" + std::to_string(i) + "|";
  KivPhrase phrase;
  phrase.set(input.c_str());
  ASSERT_EQ(phrase.getPartCount(), KivPhrase::maxParts);
  EXPECT_STREQ(phrase.getPart(31), "w31");
  EXPECT_EQ(phrase.getPart(32), nullptr);
  std::string expected = "w0";
  for (int i = 1; i < 32; ++i) expected += " w" + std::to_string(i);
  EXPECT_EQ(std::string(phrase.get()), expected);
}

TEST(PhraseText, IndexGettersGiveNullOutsideThePartCount) {
  KivPhrase phrase;
  phrase.set("a|b");
  phrase.setTranslation("x|y");
  phrase.setPhonetic("p q");
  // These are one below the first index, the first past the two parts, the first past the 32
  // places, and one far outside.
  for (int i : {-1, 2, 32, 1000}) {
    EXPECT_EQ(phrase.getPart(i), nullptr) << i;
    EXPECT_EQ(phrase.getTranslationPart(i), nullptr) << i;
    EXPECT_EQ(phrase.getPhoneticPart(i), nullptr) << i;
    EXPECT_EQ(phrase.getAudioPart(i), nullptr) << i;
    EXPECT_EQ(phrase.getHelpLabel(i), nullptr) << i;
  }
}

TEST(PhraseTranslation, CountMustMatchThePartsButIsStoredEitherWay) {
  KivPhrase two;
  two.set("hola|como estas");
  EXPECT_TRUE(two.setTranslation("hello|how are you"));
  EXPECT_STREQ(two.getTranslation(), "hello how are you");
  EXPECT_STREQ(two.getTranslationPart(1), "how are you");

  KivPhrase three;
  three.set("a|b|c");
  // Two pieces against three parts return false, yet both are stored. The part count stays 3, so
  // index 2 is in range but has no translation.
  EXPECT_FALSE(three.setTranslation("hello|how are you"));
  EXPECT_STREQ(three.getTranslationPart(0), "hello");
  EXPECT_STREQ(three.getTranslationPart(1), "how are you");
  EXPECT_EQ(three.getTranslationPart(2), nullptr);
  EXPECT_EQ(three.getPartCount(), 3);

  KivPhrase none;
  // Without a text there is nothing to disagree with: the phrase takes the count 2 from the
  // translation.
  EXPECT_TRUE(none.setTranslation("hello|how are you"));
  EXPECT_EQ(none.getPartCount(), 2);
}

TEST(PhraseTranslation, PiecesLoseLineFeedsAndTheJoinedTextIsNotTrimmedAgain) {
  KivPhrase phrase;
  // Line feeds go from each piece here, whereas a part of the main text keeps them. The middle
  // piece becomes empty but still counts, so joining leaves two spaces between the words.
  EXPECT_TRUE(phrase.setTranslation(" hello \n|  |world\n"));
  EXPECT_EQ(phrase.getPartCount(), 3);
  EXPECT_STREQ(phrase.getTranslationPart(0), "hello");
  EXPECT_STREQ(phrase.getTranslationPart(1), "");
  EXPECT_STREQ(phrase.getTranslationPart(2), "world");
  EXPECT_STREQ(phrase.getTranslation(), "hello  world");
}

// Phonetic text is split at blanks, not bars, and a run of blanks counts as one separator. Joining
// therefore reduces four spaces to one.
TEST(PhrasePhonetic, EveryBlankSeparatedWordIsOnePart) {
  KivPhrase phrase;
  phrase.set("Hola|como");
  EXPECT_TRUE(phrase.setPhonetic("OH-lah KOH-moh"));
  EXPECT_STREQ(phrase.getPhoneticPart(0), "OH-lah");
  EXPECT_STREQ(phrase.getPhoneticPart(1), "KOH-moh");
  EXPECT_STREQ(phrase.getPhonetic(), "OH-lah KOH-moh");

  KivPhrase spaced;
  EXPECT_TRUE(spaced.setPhonetic("  OH-lah    KOH-moh\n"));
  EXPECT_EQ(spaced.getPartCount(), 2);
  EXPECT_STREQ(spaced.getPhoneticPart(1), "KOH-moh");
  EXPECT_STREQ(spaced.getPhonetic(), "OH-lah KOH-moh");

  KivPhrase mismatch;
  mismatch.set("uno");
  EXPECT_FALSE(mismatch.setPhonetic("OO-noh DOHS"));
  EXPECT_EQ(mismatch.getPartCount(), 1);
}

TEST(PhraseTranslation, NullAndOverlongListsAreSafe) {
  KivPhrase phrase;
  // No pieces against no parts is a match, so null returns true.
  EXPECT_TRUE(phrase.setTranslation(nullptr));
  EXPECT_EQ(phrase.getPartCount(), 0);
  EXPECT_TRUE(phrase.setPhonetic(nullptr));

  std::string many;
  for (int i = 0; i < 50; ++i) many += "t ";
  // Of the fifty words 32 are kept, and the phrase, still without parts, takes that as its count.
  EXPECT_TRUE(phrase.setPhonetic(many.c_str()));
  EXPECT_EQ(phrase.getPartCount(), KivPhrase::maxParts);
  EXPECT_STREQ(phrase.getPhoneticPart(31), "t");
}

}  // namespace
