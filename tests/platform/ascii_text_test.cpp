/*
 * Checks the text helpers that lower, compare, order and copy text into fixed buffers. Only A to Z
 * change case, so Latin-1 bytes pass through as they are. The copying helpers end the text with a
 * terminator whenever the buffer has at least one byte, and their result tells whether the source
 * fitted whole.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace kiv::ascii;

TEST(AsciiText, OnlyTheAsciiLettersChangeCase) {
  EXPECT_EQ(lower('A'), 'a');
  EXPECT_EQ(lower('Z'), 'z');
  // '@' and '[' are the direct neighbours of 'A' and 'Z', so a range that is one too wide shows up
  // here.
  for (const char unchanged : {'@', '[', 'a', '5', '\xc1', '\xd1', '\0'})
    EXPECT_EQ(lower(unchanged), unchanged);
  EXPECT_TRUE(equalsIgnoringCase("HoLa", "hola"));
  EXPECT_FALSE(equalsIgnoringCase("\xd1u", "\xf1u")) << "Latin-1 letters keep their case";
  EXPECT_FALSE(equalsIgnoringCase("hola", "hol"));
  EXPECT_TRUE(equalsIgnoringCase("", ""));
}

TEST(AsciiText, OrderIgnoresCaseAndPutsTheEndFirstAndHighBytesLast) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  };
  // "ab" and "AB" are equal, so neither comes before the other, as sorting requires. "zeta"
  // precedes "\xe1rbol" only if bytes compare as unsigned: 0xe1 is then 225, above 'z' at 122,
  // while as a signed char it would be negative and come first.
  for (const Case c : {Case{"abc", "ABD", true}, Case{"ABD", "abc", false}, Case{"ab", "AB", false},
                       Case{"ab", "abc", true}, Case{"zeta", "\xe1rbol", true}, Case{"", "a", true}}) {
    EXPECT_EQ(beforeIgnoringCase(c.a, c.b), c.before) << c.a << " / " << c.b;
  }
}

TEST(AsciiText, ALoweredCopyIsCutToItsBufferAndTerminated) {
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  // Five bytes hold four characters and the terminator, which leaves "hola".
  EXPECT_FALSE(copyBoundedLowered(buffer, sizeof buffer, "HOLA AMIGO"));
  EXPECT_EQ(std::string(buffer), "hola");
  EXPECT_TRUE(copyBoundedLowered(buffer, sizeof buffer, "S\xcd"));
  EXPECT_EQ(std::string(buffer), "s\xcd");
  // One byte has room for the terminator alone.
  EXPECT_FALSE(copyBoundedLowered(buffer, 1, "abc"));
  EXPECT_EQ(buffer[0], '\0');
}

// The bounded copy says whether the whole text fitted, whichever way it copies: forward, or
// with memmove when the text starts before the buffer and runs into it.
TEST(AsciiText, ABoundedCopySaysWhetherTheWholeTextFittedAlsoWhenItRunsIntoTheBuffer) {
  struct Case {
    const char* text;
    std::size_t size;
    const char* copied;
    bool fits;
  };
  // "abcd" fills five bytes exactly, terminator included; "abcde" is one too long and loses its
  // last letter.
  for (const Case c : {Case{"abcd", 5, "abcd", true}, Case{"abcde", 5, "abcd", false}, Case{"", 1, "", true},
                       Case{"a", 1, "", false}, Case{"ab", 8, "ab", true}}) {
    char apart[16];
    EXPECT_EQ(copyBounded(apart, c.size, c.text), c.fits) << c.text << " in " << c.size;
    EXPECT_EQ(std::string(apart), c.copied);
    // The same text placed two bytes before the buffer, so that the copy overlaps it.
    char shared[32] = {};
    // The text now runs into the buffer at offset 2. Copied forward byte by byte, "abcde" would
    // overwrite its own 'c' and 'd' before they were read and end up as "abab".
    std::memcpy(shared, c.text, std::strlen(c.text) + 1);
    EXPECT_EQ(copyBounded(shared + 2, c.size, shared), c.fits) << c.text << " overlapping, in " << c.size;
    EXPECT_EQ(std::string(shared + 2), c.copied);
  }
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Null counts as an empty text, which fits.
  EXPECT_TRUE(copyBounded(buffer, sizeof buffer, nullptr));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_FALSE(copyBounded(buffer, 0, "x")) << "a buffer of no bytes holds nothing";
  EXPECT_FALSE(copyBounded(buffer, sizeof buffer, std::string_view("abcd")));
  EXPECT_EQ(std::string(buffer), "abc");
}

}  // namespace
