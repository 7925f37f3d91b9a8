/*
 * Checks the conversion of one-byte ISO 8859-1 text to UTF-8, in which bytes from 0x80 up become
 * two. Each case fixes both what lands in the buffer and the returned length, which is that of the
 * whole converted text even when the buffer cuts it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kivApi/text.h"

namespace {

struct Utf8Case {
  const char* latin1;
  // The size of the output buffer in bytes, terminator included, not that of the input.
  std::size_t size;
  const char* utf8;  // what out holds
  // Excludes the terminator: "plain" into 5 bytes stores "plai" but still returns 5, so a length
  // not below the size means the text was cut.
  std::size_t length;
};

// Names the case in the test's name, where the default would print the struct's bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << "size " << c.size << ", length " << c.length; }

class TextToUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(TextToUtf8, ConvertsOneByteACharacterAndNeverWritesPastTheBuffer) {
  const Utf8Case& c = GetParam();
  char out[32];
  std::string(sizeof out, '#').copy(out, sizeof out);
  EXPECT_EQ(KivTextToUtf8(c.latin1, out, c.size), c.length);
  EXPECT_STREQ(out, c.utf8);
  // Each byte after the terminator must still hold its mark, even those inside the given size.
  for (std::size_t i = std::string(c.utf8).size() + 1; i < sizeof out; ++i) ASSERT_EQ(out[i], '#') << i;
}

// The first case has 13 characters, two of them doubled, hence 15. For "días" a size of 3 leaves
// room for "d" alone, since "dí" needs three bytes and the terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToUtf8,
    testing::Values(Utf8Case{"\xA1"
                             "Buenos d\xED"
                             "as!",
                             32,
                             "\xC2\xA1"
                             "Buenos d\xC3\xAD"
                             "as!",
                             15},
                    Utf8Case{"Espa\xF1"
                             "ol \xFF\x80",
                             32,
                             "Espa\xC3\xB1"
                             "ol \xC3\xBF\xC2\x80",
                             13},
                    Utf8Case{"plain", 6, "plain", 5}, Utf8Case{"plain", 5, "plai", 5},
                    // A two-byte letter that does not fit is left out whole, never halved.
                    Utf8Case{"d\xED"
                             "as",
                             3, "d", 5},
                    Utf8Case{"d\xED"
                             "as",
                             4, "d\xC3\xAD", 5},
                    Utf8Case{"", 32, "", 0}, Utf8Case{nullptr, 32, "", 0}, Utf8Case{"abc", 1, "", 3}));

// Six letters with one doubled give 7, so a caller allocates 8.
TEST(TextToUtf8, MeasuresWithoutABuffer) {
  EXPECT_EQ(KivTextToUtf8("ma\xF1"
                          "ana",
                          nullptr, 0),
            7u);
}

}  // namespace
