#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kiv::ascii;

TEST(AsciiText, OnlyTheAsciiLettersChangeCase) {
  EXPECT_EQ(lower('A'), 'a');
  EXPECT_EQ(lower('Z'), 'z');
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
  for (const Case c : {Case{"abc", "ABD", true}, Case{"ABD", "abc", false}, Case{"ab", "AB", false},
                       Case{"ab", "abc", true}, Case{"zeta", "\xe1rbol", true}, Case{"", "a", true}}) {
    EXPECT_EQ(beforeIgnoringCase(c.a, c.b), c.before) << c.a << " / " << c.b;
  }
}

TEST(AsciiText, ALoweredCopyIsCutToItsBufferAndTerminated) {
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(copyLowered(buffer, sizeof buffer, "HOLA AMIGO"), 4u);
  EXPECT_EQ(std::string(buffer), "hola");
  EXPECT_EQ(copyLowered(buffer, sizeof buffer, "S\xcd"), 2u);
  EXPECT_EQ(std::string(buffer), "s\xcd");
  EXPECT_EQ(copyLowered(buffer, 1, "abc"), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
