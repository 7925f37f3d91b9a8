/*
 * Checks two helpers for char buffers. trimText cuts the end of a text in place and returns a
 * pointer past its leading spaces; copyText copies into a buffer of known size, terminates it and
 * returns false when the text had to be cut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/copy_text.h"
#include "frame/trim_text.h"

namespace {

struct TrimCase {
  const char* input;
  const char* expected;
};

class TrimText : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimText, TrimsInPlace) {
  // Trimming writes into the text, so it works on a copy and not on the literal.
  std::string buffer = GetParam().input;
  char* start = buffer.data();
  char* trimmed = kiv::trimText(start);
  EXPECT_STREQ(trimmed, GetParam().expected);
  EXPECT_GE(trimmed, start) << "a pointer into the given text";
  // The end itself is allowed: for a text of spaces alone the result may point at the terminator.
  EXPECT_LE(trimmed, start + buffer.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimText,
                         testing::Values(TrimCase{"hola", "hola"}, TrimCase{"  hola  ", "hola"},
                                         TrimCase{"hola\n", "hola"}, TrimCase{"hola \r\n", "hola"},
                                         TrimCase{"hola\n \n", "hola"}, TrimCase{"   ", ""}, TrimCase{"", ""},
                                         TrimCase{"\n", ""}, TrimCase{" \n ", ""},
                                         TrimCase{"\nhola", "\nhola"},      // only spaces at the start
                                         TrimCase{"\thola\t", "\thola\t"},  // tabs are kept
                                         TrimCase{" buenos  d\xED"
                                                  "as ",
                                                  "buenos  d\xED"
                                                  "as"},
                                         TrimCase{"a", "a"}));

TEST(TrimTextNull, NullGivesNull) { EXPECT_EQ(kiv::trimText(nullptr), nullptr); }

TEST(CopyText, CopiesWhatFitsAndCutsTheRest) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_TRUE(kiv::copyText(buffer, "1234567"));
  EXPECT_STREQ(buffer, "1234567");
  // Eight bytes hold seven characters and the terminator, so "89" is lost and the result is false.
  EXPECT_FALSE(kiv::copyText(buffer, "123456789"));
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_TRUE(kiv::copyText(buffer, nullptr));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(kiv::copyText(buffer, ""));
  EXPECT_STREQ(buffer, "");
}

TEST(CopyText, NeverWritesPastTheBuffer) {
  char guarded[12];
  std::memset(guarded, '#', sizeof guarded);
  // The four bytes are guarded[2] to guarded[5], holding "abc" and the terminator; indexes 1 and 6
  // are the neighbours that must keep their mark.
  EXPECT_FALSE(kiv::copyText(guarded + 2, 4, "abcdefgh"));
  EXPECT_STREQ(guarded + 2, "abc");
  EXPECT_EQ(guarded[1], '#');
  EXPECT_EQ(guarded[6], '#');
  EXPECT_FALSE(kiv::copyText(guarded, 0, "x")) << "a buffer of no bytes holds nothing";
  EXPECT_EQ(guarded[0], '#');
  // One byte is enough for the terminator, so the empty text counts as copied whole.
  EXPECT_TRUE(kiv::copyText(guarded, 1, ""));
  EXPECT_EQ(guarded[0], '\0');
}

TEST(CopyText, AcceptsTextFromInsideTheBuffer) {
  char buffer[16] = "  shifted";
  // Source and target overlap by all but two bytes, so the copy must work as memmove does.
  EXPECT_TRUE(kiv::copyText(buffer, buffer + 2));
  EXPECT_STREQ(buffer, "shifted");
}

}  // namespace
