// The word list of the sample game's market seller, loaded from his dialog file as a host
// loads it, on the scripted engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "asr/scripted_session.h"
#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/loader.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"
#include "support/test_support.h"
#include "vocabulary/dialog_fixture.h"

namespace {

using kiv::test::word;
using testing::HasSubstr;
using testing::Not;
using WordType = KivWord::KivWordType;

class SampleGameWords : public testing::Test {
 protected:
  void SetUp() override {
    // The game's paths are relative, so its tree is copied into the working directory. With this
    // option alone an existing target file is an error, so the copy runs before the test writes
    // files of its own.
    std::filesystem::copy(kiv::test::sourcePath("examples/game"), ".",
                          std::filesystem::copy_options::recursive);
    kiv::test::useScriptedBackends();
    kiv::test::writeScriptedAcousticData("data/vocon3200lngspe_compact.dat");
    testing::internal::CaptureStdout();
    // The dialog has to be loaded first, since the list is built from the characters already
    // loaded.
    pablo_ = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
    words_ = KivCreateWordList();
    testing::internal::GetCapturedStdout();
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  KivCharacter* pablo_ = nullptr;
  int words_ = 0;
};

TEST_F(SampleGameWords, TheDialogsWordsComeWithTheirHelpPhoneticsAndClips) {
  ASSERT_NE(pablo_, nullptr);
  // A lower bound, so the sample dialog can gain words without breaking the test.
  EXPECT_GT(words_, 20);
  KivWord* tomates = word("tomates");
  ASSERT_NE(tomates, nullptr);
  EXPECT_STREQ(tomates->getTranslation(), "tomatoes");
  EXPECT_EQ(tomates->getPartOfSpeechFilter(), static_cast<int>(KivPartOfSpeechFilter::Noun));
  EXPECT_STREQ(tomates->getPhonetic(), "toh-MAH-tehs");
  EXPECT_STREQ(tomates->getAudioFile(), "pablo_u1_4.wav");
  EXPECT_EQ(tomates->getType(), WordType::NormalWord);
  EXPECT_EQ(tomates->getCharacterIndex(0), 0);

  // The key has no punctuation, while the log in the next test shows the phrase with its marks.
  // The literal is split because the a after \xED would be read as a hex digit.
  KivWord* greeting = word(
      "buenos d\xED"
      "as");
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(greeting->getType(), WordType::InitiatorWord);
  // Synonyms and the seller's own error responses are not walked.
  EXPECT_EQ(word("jitomates"), nullptr);
  EXPECT_EQ(word("c\xF3mo dice"), nullptr);
}

TEST_F(SampleGameWords, TheGapsOfTheDialogAreReported) {
  const std::string log = kiv::test::readFile("badData.log");
  // The word keeps the clip name from the dialog even though no such file is found; the gap is
  // only logged.
  EXPECT_THAT(log, HasSubstr("character: pablo\n  No audio file \"pablo_u1_4.wav\"\n"));
  EXPECT_THAT(log, HasSubstr("character: pablo\n  No audio for \"\xA1"
                             "buenos d\xED"
                             "as!\"\n"));
  EXPECT_THAT(log, HasSubstr("character: pablo\n  No help for \"\xA1"
                             "buenos d\xED"
                             "as!\"\n"));
  // This word has a translation, as the first test shows, so no missing help may be logged for it.
  EXPECT_THAT(log, Not(HasSubstr("No help for \"tomates\"")));
}

TEST_F(SampleGameWords, TheSessionHoldsTheSellersGrammarAndTheWordList) {
  ASSERT_NE(kiv::state().voiceRecognition, nullptr);
  // One entry is for the seller's grammar and one for the word list's.
  EXPECT_EQ(kiv::state().voiceRecognition->getLanguageMapCount(), 2);
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
  EXPECT_TRUE(kiv::test::exists("Vorlant/data/dialogs/wordList.bnf"));
}

}  // namespace
