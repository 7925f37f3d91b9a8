/*
 * Registers character names through KivCreateLanguageMap and checks the entries that appear in the
 * controller's language map. The controller is global state that the first registration creates,
 * so the fixture writes the acoustic data file before each test and deletes the controller after
 * it. KivCreateLanguageMap returns true in each case here, refusals included, so the tests judge
 * by the entry count and the stored paths.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/grammar.h"
#include "kivApi/voice.h"
#include "support/test_support.h"

namespace {

// A null string becomes a visible marker, so a missing field fails the comparison; building a
// std::u16string from null would be undefined behaviour.
std::u16string text(const char16_t* text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

class LanguageMap : public testing::Test {
 protected:
  // Registration adds no entry without this file, so it has to exist before a test body runs.
  LanguageMap() { kiv::test::writeFile("data/vocon3200lngspe_compact.dat", "acoustic data"); }

 public:
  ~LanguageMap() override {
    // Deleting null does nothing, so a test that made no global controller is fine too. Clearing
    // the pointer keeps the next test from finding a freed object.
    delete kiv::state().voiceRecognition;
    kiv::state().voiceRecognition = nullptr;
  }

 protected:
  static KivVoiceRecognition* controller() { return kiv::state().voiceRecognition; }
};

TEST_F(LanguageMap, TheFirstRegistrationCreatesTheControllerWithOneEntry) {
  ASSERT_EQ(controller(), nullptr);
  char name[] = "ana";
  EXPECT_TRUE(KivCreateLanguageMap(name));
  ASSERT_NE(controller(), nullptr);
  ASSERT_EQ(controller()->getLanguageMapCount(), 1);
  const LanguageMapEntry& entry = controller()->languageMap[0];
  EXPECT_EQ(text(entry.language), u"Spanish Compact");
  EXPECT_EQ(text(entry.acousticDataPath), u".\\data\\vocon3200lngspe_compact.dat");
  EXPECT_EQ(text(entry.grammarPath), u".\\Vorlant\\data\\dialogs\\ana.bnf");
  EXPECT_EQ(entry.grammarForm, 0);
}

TEST_F(LanguageMap, GrammarPathsCarryTheirNameByteForByte) {
  // The literal is split because a hex escape takes in every hex digit after it, and the letter a
  // is one. Byte ED must come out as code unit 00ED.
  char name[] =
      "Mar\xED"
      "a";
  EXPECT_TRUE(KivCreateLanguageMap(name));
  ASSERT_EQ(controller()->getLanguageMapCount(), 1);
  EXPECT_EQ(text(controller()->languageMap[0].grammarPath), u".\\Vorlant\\data\\dialogs\\Mar\u00EDa.bnf");
}

TEST_F(LanguageMap, RegisteringANameAgainKeepsItsOneEntryAndRoomForOthers) {
  // A character reloaded a hundred times and more, then another character.
  char maria[] = "maria";
  // 150 calls exceed the map's 100 places: if each took an entry, there would be no room left for
  // pedro.
  for (int i = 0; i < 150; ++i) EXPECT_TRUE(KivCreateLanguageMap(maria));
  char pedro[] = "pedro";
  EXPECT_TRUE(KivCreateLanguageMap(pedro));
  ASSERT_EQ(controller()->getLanguageMapCount(), 2);
  EXPECT_EQ(text(controller()->languageMap[0].grammarPath), u".\\Vorlant\\data\\dialogs\\maria.bnf");
  EXPECT_EQ(text(controller()->languageMap[1].grammarPath), u".\\Vorlant\\data\\dialogs\\pedro.bnf");
  // Names are file names: another case is another grammar file.
  char other[] = "Maria";
  EXPECT_TRUE(KivCreateLanguageMap(other));
  EXPECT_EQ(controller()->getLanguageMapCount(), 3);
}

TEST_F(LanguageMap, NothingIsRegisteredWithoutTheAcousticData) {
  ASSERT_EQ(std::remove("data/vocon3200lngspe_compact.dat"), 0);
  char name[] = "ana";
  EXPECT_TRUE(KivCreateLanguageMap(name));
  ASSERT_NE(controller(), nullptr);  // the controller is there all the same
  EXPECT_EQ(controller()->getLanguageMapCount(), 0);
}

TEST_F(LanguageMap, AFullMapRefusesFurtherEntries) {
  for (int i = 0; i < kKivLanguageMapSize; ++i) {
    std::string name = "c" + std::to_string(i);
    // The names c0 to c99 all differ, since a repeated name would not take a second entry.
    EXPECT_TRUE(KivCreateLanguageMap(name.data()));
  }
  ASSERT_EQ(controller()->getLanguageMapCount(), 100);
  char extra[] = "extra";
  EXPECT_TRUE(KivCreateLanguageMap(extra));
  EXPECT_EQ(controller()->getLanguageMapCount(), 100);
  // The last place still holds c99, so the refused name did not overwrite it.
  EXPECT_EQ(text(controller()->languageMap[99].grammarPath), u".\\Vorlant\\data\\dialogs\\c99.bnf");
}

TEST_F(LanguageMap, ANameWhosePathWouldNotFitIsRefused) {
  // 23 characters of directory and 4 of extension leave 228 for the name.
  std::string fits(228, 'n');
  std::string tooLong(229, 'n');
  EXPECT_TRUE(KivCreateLanguageMap(fits.data()));
  EXPECT_TRUE(KivCreateLanguageMap(tooLong.data()));
  ASSERT_EQ(controller()->getLanguageMapCount(), 1);
  // 23 + 228 + 4 = 255 characters; with the longer name the path would have 256, and no entry is
  // added.
  EXPECT_EQ(text(controller()->languageMap[0].grammarPath).size(), 255U);
  EXPECT_TRUE(KivCreateLanguageMap(nullptr));
  EXPECT_EQ(controller()->getLanguageMapCount(), 1);
}

TEST_F(LanguageMap, AddLanguageMapIgnoresItsFirstTwoArguments) {
  KivVoiceRecognition recognition;
  char language[] = "English";
  char path[] = "elsewhere.dat";
  char name[] = "ana";
  recognition.addLanguageMap(language, path, name);
  ASSERT_EQ(recognition.getLanguageMapCount(), 1);
  EXPECT_EQ(text(recognition.languageMap[0].language), u"Spanish Compact");
  EXPECT_EQ(text(recognition.languageMap[0].acousticDataPath), u".\\data\\vocon3200lngspe_compact.dat");
}

}  // namespace
