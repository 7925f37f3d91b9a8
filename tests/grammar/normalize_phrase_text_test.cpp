/*
 * Runs normalizePhraseText over single-byte texts and compares what is left: the listed
 * punctuation bytes go, while letters, blanks and other signs stay.
 */
#include "grammar/normalize_phrase_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NormalizeCase {
  std::string text;
  std::string normalized;
};

TEST(NormalizePhraseText, DeletesThePunctuationBytesAndNothingElse) {
  const NormalizeCase cases[] = {
      {"hola, amigo", "hola amigo"},
      {"\xBFQu\xE9 tal?", "Qu\xE9 tal"},
      {"s\xED-no", "s\xEDno"},
      {"\xA1Hola! \xBF"
       "C\xF3mo est\xE1s?",
       "Hola C\xF3mo est\xE1s"},
      {"'.,`\":;-!\xA1?\xBF", ""},
      {"it\x92\x92s", "its"},
      {"\x92 a \x92", " a "},
      {"  Doble  espacio  ", "  Doble  espacio  "},
      {"MAY\xDAsculas (y) 100% _otros_", "MAY\xDAsculas (y) 100% _otros_"},
      {"\x91\x93\x94", "\x91\x93\x94"},  // other typographic quotes stay
      {"", ""},
  };
  for (const NormalizeCase& c : cases) {
    // The function edits its buffer in place, so each case works on a copy. The copy keeps its old
    // size, and c_str() makes the comparison stop at the new terminator.
    std::string text = c.text;
    kiv::normalizePhraseText(text.data());
    EXPECT_EQ(std::string(text.c_str()), c.normalized) << "text: " << c.text;
  }
  kiv::normalizePhraseText(nullptr);
}

}  // namespace
