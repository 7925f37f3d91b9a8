// A host lets go of the characters it loaded: the library refuses while it still holds one.
#include <gtest/gtest.h>

#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/loader.h"
#include "kivApi/vocabulary.h"
#include "support/test_support.h"

namespace {

// A phrase in two tables (an initiator is also a phrase), clips, help entries and a goal.
const char* const kDialog =
    "1.10.00.00\n"
    "character rosa\n"
    "ci1 Hola|amiga:u1:none:a1:a1 a2:h1 h2\n"
    "u1 Un pan:c2:none:a1\n"
    "ug1 Buy bread:bread.bmp:bread_done.bmp\n"
    "c2 Aqu\xED tienes:end:none:a2:a2:h1\n"
    "a1 hola.wav\n"
    "a2 amiga.wav\n"
    "h1 hola:interjection:hello\n"
    "h2 amiga:noun:friend\n";

TEST(CharacterRelease, IsRefusedWhileTheLibraryHoldsTheCharacterAndThenFreesEverything) {
  kiv::test::writeFile("rosa.txt", kDialog);
  KivCharacter* rosa = KivLoadDialog("rosa", "rosa.txt");
  ASSERT_NE(rosa, nullptr);
  KivSetCharacter(rosa);
  ASSERT_GT(KivCreateWordList(), 0);

  EXPECT_FALSE(KivDestroyCharacter(rosa));  // in a slot, current, and lending to the word list
  KivUninitialize();
  EXPECT_FALSE(KivDestroyCharacter(rosa));  // still the current character
  KivSetCharacter(nullptr);
  EXPECT_FALSE(KivDestroyCharacter(rosa));  // the word list points at its clips and help
  KivClearWordList();
  EXPECT_TRUE(KivDestroyCharacter(rosa));  // a leak check build finds whatever it missed
  EXPECT_FALSE(KivDestroyCharacter(nullptr));

  // The library goes on: the same dialog loads again into the emptied slots.
  KivCharacter* again = KivLoadDialog("rosa", "rosa.txt");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(KivGetCharacterCount(), 1);
  KivUninitialize();
  EXPECT_TRUE(KivDestroyCharacter(again));
}

}  // namespace
