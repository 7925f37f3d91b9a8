// The reports of "badData.log": one pair of lines for each piece of data a new word lacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "kivApi/vocabulary.h"
#include "support/test_support.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/phrase_words.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::PhraseData;
using kiv::test::readFile;

// Builds one expected pair: report("pedro", "No help for ", "casa") gives "character: pedro", then
// an indented No help for "casa". The message carries its own trailing blank, because the quote
// follows it directly.
std::string report(const std::string& character, const std::string& message, const std::string& subject) {
  return "character: " + character + "\n  " + message + "\"" + subject + "\"\n";
}

// Pedro, whose help entries and clips are complete except where a case leaves them out.
class BadData : public testing::Test {
 protected:
  // Only the file behind a1 is written, so a2 is a known label whose path leads nowhere. Likewise
  // h1 is complete, while h2 and h3 exist but hold no usable part of speech or translation.
  void SetUp() override {
    kiv::test::writeFile("sounds/a1.wav", "RIFF");
    pedro_ = dialogs_.character("pedro");
    dialogs_.help(pedro_, "h1", "noun", "house");
    dialogs_.help(pedro_, "h2", "NONE", "none");
    dialogs_.help(pedro_, "h3", "", "");
    dialogs_.audio(pedro_, "a1", "sounds/a1.wav");
    dialogs_.audio(pedro_, "a2", "sounds\\missing.wav");
  }

  // An empty argument leaves that piece of data unset, because Dialogs::phrase passes on only the
  // strings that hold something.
  KivPhrase* phrase(const char* code, const char* text, const char* phonetic, const char* audio,
                    const char* help) {
    PhraseData data;
    data.phonetic = phonetic;
    data.audio = audio;
    data.help = help;
    return dialogs_.phrase(pedro_, code, text, data);
  }

  // Owns pedro_ and every record the cases add; pedro_ is a plain pointer into it.
  Dialogs dialogs_;
  KivCharacter* pedro_ = nullptr;
};

// The log's existence is asserted apart from its contents, since readFile also returns "" for a
// file that is not there.
TEST_F(BadData, ACompleteWordIsNotReportedButTheLogIsCreated) {
  phrase("c1", "Casa", "KAH-sah", "a1", "h1");
  EXPECT_EQ(KivCreateWordList(), 1);
  ASSERT_TRUE(kiv::test::exists("badData.log"));
  EXPECT_EQ(readFile("badData.log"), "");
}

// The label a9 has no audio entry, hence "No audio for" with the word rather than "No audio file"
// with a path. A missing help entry yields the help and translation reports, but none for the part
// of speech.
TEST_F(BadData, EachGapOfANewWordIsOneReportInTheOrderOfTheData) {
  // No phonetic spelling, a clip that is not there, and no help label.
  phrase("c1", "Casa", "", "a9", "");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"),
            report("pedro", "No phonetic for ", "casa") + report("pedro", "No audio for ", "casa") +
                report("pedro", "No help for ", "casa") + report("pedro", "No translation for ", "casa"));
}

// The path is reported and kept with its backslash, exactly as the audio record holds it.
TEST_F(BadData, AClipWhoseFileCannotBeOpenedIsReportedByItsPathAndStillTaken) {
  phrase("c1", "Casa", "KAH-sah", "a2", "h1");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), report("pedro", "No audio file ", "sounds\\missing.wav"));
  ASSERT_NE(kiv::test::word("casa"), nullptr);
  EXPECT_STREQ(kiv::test::word("casa")->getAudioFile(), "sounds\\missing.wav");
}

// The shared path is reported again for each word that uses it, under the character who speaks the
// word, so ana's own a1 appears under her name. The label h9 names no entry, which gives dos its
// two help reports.
TEST_F(BadData, MissingClipFilesAreReportedInTheirPlaceAmongTheOtherGapsForEveryWord) {
  // uno and tres share the missing clip; dos has its file; each lacks its phonetic spelling.
  phrase("c1", "uno|dos|tres", "", "a2 a1 a2", "h1 h9 h1");
  KivCharacter* ana = dialogs_.character("ana");
  dialogs_.audio(ana, "a1", "sounds\\missing.wav");
  PhraseData data;
  data.phonetic = "k";
  data.audio = "a1";
  dialogs_.phrase(ana, "c1", "cuatro", data);
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"),
            report("pedro", "No phonetic for ", "uno") +
                report("pedro", "No audio file ", "sounds\\missing.wav") +
                report("pedro", "No phonetic for ", "dos") + report("pedro", "No help for ", "dos") +
                report("pedro", "No translation for ", "dos") + report("pedro", "No phonetic for ", "tres") +
                report("pedro", "No audio file ", "sounds\\missing.wav") +
                report("ana", "No audio file ", "sounds\\missing.wav") +
                report("ana", "No help for ", "cuatro") + report("ana", "No translation for ", "cuatro"));
}

// The expected log depends on whether this process can open the file despite mode 0, so the case
// probes that first instead of assuming it.
TEST_F(BadData, AClipFileThatCannotBeReadIsReportedAsOneThatIsMissing) {
  kiv::test::writeFile("sounds/locked.wav", "RIFF");
  ASSERT_EQ(::chmod("sounds/locked.wav", 0), 0);
  std::FILE* file = std::fopen("sounds/locked.wav", "rb");  // a privileged process reads it all the same
  const bool readable = file != nullptr;
  if (file != nullptr) std::fclose(file);
  dialogs_.audio(pedro_, "a3", "sounds\\locked.wav");
  phrase("c1", "Casa", "KAH-sah", "a3", "h1");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), readable ? "" : report("pedro", "No audio file ", "sounds\\locked.wav"));
}

// Here the help entries are found, so "No help for" must not appear; h2 covers the NONE and none
// texts, h3 the empty ones.
TEST_F(BadData, APartOfSpeechOrTranslationThatIsNoneOrEmptyIsMissing) {
  phrase("c1", "uno|dos", "u d", "a1 a1", "h2 h3");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), report("pedro", "No part of speech for ", "uno") +
                                         report("pedro", "No translation for ", "uno") +
                                         report("pedro", "No part of speech for ", "dos") +
                                         report("pedro", "No translation for ", "dos"));
}

// NONE is looked up like any other label, and pedro has no entry under it.
TEST_F(BadData, AHelpLabelThatNamesNoEntryIsReportedTwice) {
  phrase("c1", "uno", "u", "a1", "NONE");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"),
            report("pedro", "No help for ", "uno") + report("pedro", "No translation for ", "uno"));
}

// The reported text is lowered and its underscore turned into a blank, but it keeps its
// punctuation; the word list holds the same word without the marks at either end.
TEST_F(BadData, TheReportShowsThePartLoweredWithBlanksBeforeNormalisation) {
  phrase("c1",
         "\xA1"
         "Buenos_D\xED"
         "as!",
         "", "a1", "h1");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), report("pedro", "No phonetic for ",
                                            "\xA1"
                                            "buenos d\xED"
                                            "as!"));
  EXPECT_NE(kiv::test::word("buenos d\xED"
                            "as"),
            nullptr);
}

// The second phrase differs only in letter case and ana's has no data at all, yet both fall on the
// word already built from c1, so only that word's own gap is logged.
TEST_F(BadData, AWordMetAgainIsNotReportedAgain) {
  phrase("c1", "casa", "", "a1", "h1");
  phrase("c2", "Casa", "", "", "");
  KivCharacter* ana = dialogs_.character("ana");
  dialogs_.phrase(ana, "c1", "casa");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), report("pedro", "No phonetic for ", "casa"));
}

TEST_F(BadData, ReportsAreAppendedToWhatEarlierRunsLeft) {
  kiv::test::writeFile("badData.log", "earlier\n");
  phrase("c1", "casa", "", "a1", "h1");
  KivCreateWordList();
  EXPECT_EQ(readFile("badData.log"), "earlier\n" + report("pedro", "No phonetic for ", "casa"));
}

// Both words have gaps to report, so the build meets the unusable log with reports pending and
// must still return 2.
TEST_F(BadData, ALogThatCannotBeOpenedLeavesTheWordsBuilt) {
  kiv::test::writeFile("badData.log/blocker", "");  // a directory stands where the log goes
  phrase("c1", "casa|perro", "", "a9 a9", "");
  EXPECT_EQ(KivCreateWordList(), 2);
  EXPECT_NE(kiv::test::word("perro"), nullptr);
}

// A count of zero goes with a null array, so the call must not read the array.
TEST_F(BadData, AddingThePhraseWordsOfNoPhraseStillCreatesTheLog) {
  EXPECT_EQ(kiv::vocabulary::addPhraseWords(pedro_, 0, nullptr), 0);
  EXPECT_TRUE(kiv::test::exists("badData.log"));
}

}  // namespace
