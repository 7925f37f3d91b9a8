/*
 * Checks that library paths with Windows separators, given as Latin-1 or UTF-16 text, become
 * native paths with forward slashes and UTF-8 bytes.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char* library;
  const char* native;
};

TEST(NativePath, MapsWindowsSeparatorsAndFoldsDoubledOnes) {
  // Runs of separators fold into one even when mixed, as in "b\\/c", while a leading "./" and a
  // trailing slash stay.
  const PathCase cases[] = {
      {".\\Vorlant\\data\\dialogs\\", "./Vorlant/data/dialogs/"},
      {".\\Vorlant\\data\\profiles\\\\anna\\profile.dat", "./Vorlant/data/profiles/anna/profile.dat"},
      {"a//b\\/c", "a/b/c"},
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"\\\\", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(kiv::platform::nativePath(c.library), c.native) << c.library;
}

TEST(NativePath, NullGivesEmptyPath) {
  // The cast picks the overload for narrow text, since a bare nullptr has no character type.
  EXPECT_EQ(kiv::platform::nativePath(static_cast<const char*>(nullptr)), "");
}

TEST(NativePath, Latin1BytesBecomeUtf8) {
  // The literal is split because the 'a' after \xF1 would be read as another hex digit.
  EXPECT_EQ(kiv::platform::nativePath("Pe\xF1"
                                      "a.bnf"),
            "Pe\xC3\xB1"
            "a.bnf");
  EXPECT_EQ(kiv::platform::nativePath(u".\\data\\Pe\u00F1a"),
            "./data/Pe\xC3\xB1"
            "a");
}

}  // namespace
