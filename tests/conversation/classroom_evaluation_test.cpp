// Judging results in a classroom drill: the current word of the word list against what the
// recognition loop delivered from the scripted engine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "asr/scripted_session.h"
#include "conversation/dialog_fixture.h"
#include "conversation/scripted_results.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/grammar.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"

namespace {

using kiv::test::sayThroughScript;
using kiv::test::waitFor;

// The greeting dialog loaded the way the loader leaves it (grammar written and registered),
// the engine up, the word list built and the drill on, listening.
class Classroom : public testing::Test {
 protected:
  void SetUp() override {
    kiv::test::useScriptedBackends();
    kiv::test::writeScriptedAcousticData("data/vocon3200lngspe_compact.dat");
    kiv::test::writeFile("Vorlant/data/dialogs/.keep", "");
    // Each part of a phrase is a word of the drill.
    pedro_.phrase("c6", "casa|gracias|bien|perro|mesa", "end");
    testing::internal::CaptureStdout();
    const bool written = KivCreateBNFFile(pedro_.character(), true);
    char name[] = "pedro";
    KivCreateLanguageMap(name);
    const bool up = KivInitializeVoiceRecognition();
    words_ = KivCreateWordList();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(written);
    ASSERT_TRUE(up);
    ASSERT_GT(words_, 5);
    KivSetClassroomMode(true);
    KivLaunchVoiceRecognitionThread();
    waitFor([] { return kiv::state().voiceRecognition->isVoiceRecognitionOn(); }, "the loop to run");
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  static void say(const std::vector<std::pair<std::string, int>>& entries) { sayThroughScript(entries); }

  static std::string currentWord() {
    const KivWord* word = KivCurrentWord();
    return word != nullptr && word->get() != nullptr ? word->get() : "(none)";
  }

  kiv::test::Greeting pedro_;
  int words_ = 0;
};

TEST_F(Classroom, AResultThatBeginsWithTheWordStepsToTheNextWord) {
  ASSERT_TRUE(KivSetCurrentWord("gracias"));
  // The word after "gracias" in the drill's order.
  const KivWord* next = KivNextWord();
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(KivSetCurrentWord("gracias"));

  say({{"Gracias amigo", 1200}});  // no threshold in the drill
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_EQ(KivGetClassroomConfidenceLevel(), 1200);
  EXPECT_EQ(KivCurrentWord(), next);
  EXPECT_EQ(kiv::state().voiceRecognition->getResultCount(), 0);
  // The conversation is not touched.
  EXPECT_STREQ(pedro_.character()->getPhraseKey(), "pedro-ci1");
}

TEST_F(Classroom, AnInflectedWordIsTheWord) {
  ASSERT_TRUE(KivSetCurrentWord("casa"));
  say({{"Casas", 6000}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_NE(currentWord(), "casa");
}

TEST_F(Classroom, AResultShorterThanTheWordOrElsewhereIsNoMatch) {
  ASSERT_TRUE(KivSetCurrentWord("casa"));
  KivSetClassroomConfidenceLevel(77);
  say({{"cas", 9000}, {"mi casa", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_EQ(currentWord(), "casa");
  EXPECT_EQ(KivGetClassroomConfidenceLevel(), 77);
}

TEST_F(Classroom, ALaterResultOfTheListMayMatch) {
  ASSERT_TRUE(KivSetCurrentWord("bien"));
  say({{"muy bien", 9000}, {"BIEN", 4100}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_EQ(KivGetClassroomConfidenceLevel(), 4100);
  EXPECT_NE(currentWord(), "bien");
}

TEST_F(Classroom, WithoutACurrentWordNothingMatches) {
  // Every character's filter off: no word is admitted, and stepping leaves none current.
  pedro_.character()->setFilter(false);
  KivNextWord();
  ASSERT_EQ(KivCurrentWord(), nullptr);
  say({{"gracias", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_EQ(kiv::state().voiceRecognition->getResultCount(), 0);
}

TEST_F(Classroom, InDueOrderAWordSaidBadlyComesBackAfterAFewOtherWords) {
  KivSetSortOrder(KivSortOrder::Due);
  const std::string first = currentWord();
  say({{first, 1200}});  // matched, but below the confidence the recogniser trusts
  ASSERT_TRUE(KivCheckVRResult());
  EXPECT_EQ(KivGetDueWordCount(), 1);
  for (int i = 0; i < 3; ++i) {
    const std::string word = currentWord();
    EXPECT_NE(word, first);
    say({{word, 9000}});
    ASSERT_TRUE(KivCheckVRResult());
  }
  EXPECT_EQ(currentWord(), first);
  say({{first, 9000}});
  ASSERT_TRUE(KivCheckVRResult());
  EXPECT_EQ(KivGetDueWordCount(), 0);
}

}  // namespace
