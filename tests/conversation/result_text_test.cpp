// Result texts are compared as a phrase would hold them.
#include <gtest/gtest.h>

#include <string>

#include "conversation/result_text.h"
#include "kivApi/phrase.h"

namespace {

// KivPhrase serves as the oracle: each text goes through both joins, so a change to how phrases
// split or trim their parts must be matched in joinResultText.
TEST(ResultText, JoinedLikeAPhraseJoinsItsParts) {
  std::string many;
  // Forty parts come to 150 characters with their bars, well inside the 512-byte buffer, so no cut
  // blurs the comparison.
  for (int i = 0; i < 40; ++i) many += "w" + std::to_string(i) + "|";
  const char* cases[] = {
      "hola amigo", "  hola | amigo  ", "hola||amigo", "|hola|",       "a| |b",    " | ",       "",
      "hola\n",     "hola \n \n",       "\nhola",      "uno|dos|tres", "x|  \n|y", many.c_str()};
  for (const char* text : cases) {
    KivPhrase phrase;
    phrase.set(text);
    char joined[512];
    kiv::conversation::joinResultText(text, joined, sizeof joined);
    // A phrase may hold a null text where the join writes an empty string; EXPECT_STREQ tells the
    // two apart, hence the fallback.
    EXPECT_STREQ(joined, phrase.get() != nullptr ? phrase.get() : "") << '"' << text << '"';
  }
}

TEST(ResultText, AJoinedTextIsCutToItsBuffer) {
  // Five bytes leave room for four characters and the terminator.
  char small[5] = "xxxx";
  kiv::conversation::joinResultText("hola amigo", small, sizeof small);
  EXPECT_STREQ(small, "hola");
  // The buffer still holds "hola" here, so a null text has to overwrite it.
  kiv::conversation::joinResultText(nullptr, small, sizeof small);
  EXPECT_STREQ(small, "");
}

TEST(ResultText, BeginningsCompareOnlyAsciiLettersWithoutCase) {
  using kiv::conversation::startsWithIgnoringCase;
  EXPECT_TRUE(startsWithIgnoringCase("Casas", "casa"));
  EXPECT_TRUE(startsWithIgnoringCase("casa", ""));
  EXPECT_FALSE(startsWithIgnoringCase("cas", "casa"));
  // These two bytes differ by 32, just as ASCII cases do, so folding by offset alone would wrongly
  // match them.
  EXPECT_FALSE(startsWithIgnoringCase("\xC9L", "\xE9l"));  // accented letters keep their case
  EXPECT_TRUE(startsWithIgnoringCase("\xE9L", "\xE9l"));
}

}  // namespace

namespace {

TEST(ResultText, FoldingLowersExactlyTheAsciiCapitalsOfEveryByteValue) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  // Lengths 255 and 252 leave tails of 7 and 4 bytes, and the shift moves each value to another
  // place within its step.
  for (const std::size_t offset : {0, 3}) {  // eight-byte steps and the bytes after them
    std::string folded = all.substr(offset);
    kiv::conversation::foldAsciiCase(folded.data(), folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
      const auto c = static_cast<unsigned char>(all[offset + i]);
      const unsigned char expected = c >= 'A' && c <= 'Z' ? c + 32 : c;
      EXPECT_EQ(static_cast<unsigned char>(folded[i]), expected) << "byte " << static_cast<int>(c);
    }
  }
}

}  // namespace
