#include "g2p_spanish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/speech.h"

namespace kiv::engine {
namespace {

std::string first(const std::string& utf8Word) {
  const std::vector<std::string> prons = spanishPronunciations(test::utf8ToLatin1(utf8Word), 4);
  return prons.empty() ? std::string() : prons.front();
}

bool offers(const std::string& utf8Word, const std::string& phones) {
  const std::vector<std::string> prons = spanishPronunciations(test::utf8ToLatin1(utf8Word), 4);
  return std::find(prons.begin(), prons.end(), phones) != prons.end();
}

struct Case {
  const char* word;
  const char* phones;
};

TEST(SpanishG2p, SpellsEachLetterRuleWithTheNearestEnglishPhones) {
  const Case cases[] = {
      {"hola", "OW L AA"},                  // h is silent
      {"hielo", "Y EH L OW"},               // hie- begins with a glide
      {"huevo", "W EH B OW"},               // hue- too
      {"niño", "N IY N Y OW"},              // ñ
      {"llave", "Y AA B EH"},               // ll
      {"perro", "P EH R OW"},               // rr
      {"rápido", "R AA P IY D OW"},         // r at the start, accented vowel
      {"queso", "K EH S OW"},               // qu before e: the u is silent
      {"guitarra", "G IY T AA R AA"},       // gu before i: the u is silent
      {"agua", "AA G W AA"},                // gu before a: the u is sounded
      {"pingüino", "P IY NG G W IY N OW"},  // gü: the u is sounded; n before g is velar
      {"gente", "HH EH N T EH"},            // g before e is the jota
      {"jamón", "HH AA M OW N"},            // j
      {"cena", "S EH N AA"},                // c before e
      {"zapato", "S AA P AA T OW"},         // z
      {"coche", "K OW CH EH"},              // c before o, ch
      {"acción", "AA K S Y OW N"},          // cc: K, then S
      {"taxi", "T AA K S IY"},              // x
      {"yo", "Y OW"},                       // y before a vowel is a consonant
      {"hoy", "OY"},                        // y at the end is a vowel, here in a diphthong
      {"y", "IY"},                          // the word y
      {"muy", "M W IY"},                    // u glides before the vowel y
      {"ciudad", "S Y UW D AA D"},          // i glides before u
      {"baile", "B AY L EH"},               // ai
      {"auto", "AW T OW"},                  // au
      {"día", "D IY AA"},                   // an accented i does not glide
      {"país", "P AA IY S"},                // nor join a diphthong
      {"cinco", "S IY NG K OW"},            // n before a k sound is velar
      {"innato", "IY N AA T OW"},           // a doubled letter is one sound
  };
  for (const Case& c : cases) EXPECT_EQ(first(c.word), c.phones) << c.word;
}

TEST(SpanishG2p, OffersTheAccentDependentSpellingsAsVariants) {
  EXPECT_TRUE(offers("cena", "TH EH N AA"));  // Spain: c before e as TH
  EXPECT_TRUE(offers("zapato", "TH AA P AA T OW"));
  EXPECT_TRUE(offers("pero", "P EH D OW"));      // a single r between vowels as a flap
  EXPECT_FALSE(offers("perro", "P EH D OW"));    // but never rr
  EXPECT_TRUE(offers("huevo", "W EH V OW"));     // b, v between vowels
  EXPECT_TRUE(offers("usted", "UW S T EH DH"));  // d at the end
  EXPECT_TRUE(offers("calle", "K AA JH EH"));    // ll as JH
  EXPECT_TRUE(offers("yo", "JH OW"));
}

TEST(SpanishG2p, CapitalsAndAccentedCapitalsReadLikeSmallLetters) {
  EXPECT_EQ(spanishPronunciations(test::utf8ToLatin1("ÑANDÚ"), 4),
            spanishPronunciations(test::utf8ToLatin1("ñandú"), 4));
  EXPECT_EQ(spanishPronunciations(test::utf8ToLatin1("ÁRBOL"), 4),
            spanishPronunciations(test::utf8ToLatin1("árbol"), 4));
  EXPECT_EQ(spanishPronunciations("Buenos", 4), spanishPronunciations("buenos", 4));
}

TEST(SpanishG2p, GivesAtMostTheRequestedNumberOfDistinctVariants) {
  for (const char* word : {"vergüenza", "cerveza", "derecha", "hola", "muy"}) {
    for (std::size_t limit : {1U, 2U, 4U, 16U}) {
      const std::vector<std::string> prons = spanishPronunciations(test::utf8ToLatin1(word), limit);
      ASSERT_FALSE(prons.empty()) << word;
      EXPECT_LE(prons.size(), limit) << word;
      std::vector<std::string> sorted = prons;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << word;
      EXPECT_EQ(prons.front(), first(word)) << word;
    }
  }
}

TEST(SpanishG2p, WordsWithoutLettersHaveNoPronunciation) {
  EXPECT_TRUE(spanishPronunciations("", 4).empty());
  EXPECT_TRUE(spanishPronunciations("123", 4).empty());
  EXPECT_TRUE(spanishPronunciations("hola", 0).empty());
  EXPECT_EQ(first("¡hola!"), "OW L AA");  // marks around letters are passed over
}

}  // namespace
}  // namespace kiv::engine
