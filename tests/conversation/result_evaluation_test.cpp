// Judging the results the recognition loop stored: matches, misses, error responses, "end",
// goals, the lock, and the classroom drill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "conversation/recognition_fixture.h"
#include "kivApi/frame.h"

namespace {

using kiv::test::historyOf;
using kiv::test::kStatFile;
using kiv::test::Recognition;

using Strings = std::vector<std::string>;

TEST(ResultEvaluation, WithoutVoiceRecognitionNothingIsJudged) {
  kiv::test::Greeting pedro;
  KivSetCharacter(pedro.character());
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(pedro.character()->getPhraseKey(), "pedro-ci1");
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), 0.0F);
  EXPECT_EQ(KivGetVRWordScores(nullptr, 0), 0);
}

// The word scores are those of the entry that decided: the one matched (or that drew an error
// response), else the best one;
// they reach the host cut to its array and to the 32 words an entry keeps.
TEST_F(Recognition, TheWordScoresAreThoseOfTheEntryJudged) {
  character()->setPhraseKey("pedro-c4");  // no "end": a miss goes on to the next entry
  say({{"adios", threshold()}, {"muy bien gracias", threshold()}}, {{-100, -200}, {-50, -2000, -80}});
  EXPECT_TRUE(KivCheckVRResult());
  int scores[4] = {7, 7, 7, 7};
  EXPECT_EQ(KivGetVRWordScores(scores, 2), 3);
  EXPECT_EQ(scores[0], -50);
  EXPECT_EQ(scores[1], -2000);
  EXPECT_EQ(scores[2], 7);  // beyond the capacity given
  EXPECT_EQ(KivGetVRWordScores(scores, 4), 3);
  EXPECT_EQ(scores[2], -80);

  std::vector<std::int32_t> many(40);
  for (std::size_t w = 0; w < many.size(); ++w) many[w] = -static_cast<std::int32_t>(w);
  character()->setPhraseKey("pedro-c4");
  say({{"adios", threshold()}}, {many});
  KivCheckVRResult();  // no answer matches
  std::vector<int> kept(40, 1);
  EXPECT_EQ(KivGetVRWordScores(kept.data(), 40), 32);
  EXPECT_EQ(kept[31], -31);
  EXPECT_EQ(kept[32], 1);

  say({{"hola", threshold()}});  // an entry the recogniser scored no words of
  KivCheckVRResult();
  EXPECT_EQ(KivGetVRWordScores(scores, 4), 0);
}

TEST_F(Recognition, NoStoredResultIsNoMove) {
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_FALSE(kiv::test::exists(kStatFile));
}

TEST_F(Recognition, AnAnswerAtTheThresholdIsScoredAndLeadsToTheReply) {
  say({{"muy bien gracias", threshold()}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-c3");
  EXPECT_EQ(historyOf(character()), (Strings{"pedro-ci1", "pedro-c3"}));
  EXPECT_EQ(player("u2")->getAttempts(), 1);
  EXPECT_EQ(player("u2")->getScore(1), threshold());
  EXPECT_EQ(player("u1")->getAttempts(), 0);
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), static_cast<float>(threshold()) / 10000.0F);
  ASSERT_TRUE(kiv::test::exists(kStatFile));
  EXPECT_NE(kiv::test::readFile(kStatFile).find("Muy bien, gracias."), std::string::npos);
  // The result was consumed.
  EXPECT_EQ(kiv::state().voiceRecognition->getResultCount(), 0);
  EXPECT_FALSE(KivCheckVRResult());
}

TEST_F(Recognition, AResultMatchesAnAnswerItBeginsCaseIgnored) {
  const std::pair<const char*, const char*> cases[] = {
      {"Hola", "pedro-c1"},            // a beginning of "Hola amigo"
      {"HOLA AMIGO", "pedro-c1"},      // punctuation of the answer is not compared
      {"hola amigo mio", "pedro-c4"},  // longer than the answer
      {"hola  amigo", "pedro-c4"},     // bytes other than letters compare exactly
      {"hola|amigo", "pedro-c1"},      // parts are joined with single spaces
      {" muy | bien ", "pedro-c3"},    // and trimmed
      {"", "pedro-c4"},                // an empty text is no answer
  };
  for (const auto& [text, next] : cases) {
    character()->setPhraseKey("pedro-c4");
    say({{text, 9000}});
    KivCheckVRResult();
    EXPECT_STREQ(key(), next) << '"' << text << '"';
  }
}

// An answer the result equals wins over an earlier one that the result merely begins; with
// no answer equal to it, the first it begins wins, and an "end" before the winner still ends
// the branch first.
TEST_F(Recognition, AnAnswerEqualToTheResultWinsOverOneItOnlyBegins) {
  pedro_.phrase("u5", "No gracias se\xF1or.", "c2");
  pedro_.phrase("u6", "No, gracias.", "c3");
  pedro_.phrase("c6",
                "\xBF"
                "Algo m\xE1s?",
                "end u5 u6");
  const std::pair<const char*, const char*> cases[] = {
      {"No gracias", "pedro-c3"},
      {"no gracias se\xF1or", "pedro-c2"},
      {"No", "pedro-c2"},
  };
  for (const auto& [text, next] : cases) {
    character()->setPhraseKey("pedro-c6");
    const int before = player("u6")->getAttempts();
    say({{text, 9818}});
    EXPECT_TRUE(KivCheckVRResult()) << text;
    EXPECT_STREQ(key(), next) << text;
    EXPECT_EQ(player("u6")->getAttempts() - before, std::string(next) == "pedro-c3" ? 1 : 0) << text;
  }
  EXPECT_EQ(player("u5")->getAttempts(), 2);
}

TEST_F(Recognition, TheFirstMatchingResultWinsAndTheRestAreNotLookedAt) {
  character()->setPhraseKey("pedro-c4");
  say({{"buenos dias", 9000}, {"muy bien", 8000}, {"hola amigo", 7000}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-c3");
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), 0.8F);
  EXPECT_EQ(player("u1")->getAttempts(), 0);
}

TEST_F(Recognition, ALowResultDrawsAnErrorResponseWhenEnabled) {
  say({{"hola amigo", threshold() - 1}});
  EXPECT_TRUE(KivCheckVRResult());
  const std::string errorKey = key();
  EXPECT_TRUE(errorKey == "pedro-ce1" || errorKey == "pedro-ce2") << errorKey;
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), static_cast<float>(threshold() - 1) / 10000.0F);
  EXPECT_EQ(player("u1")->getAttempts(), 0);
  EXPECT_EQ(historyOf(character()), Strings{"pedro-ci1"});
  EXPECT_FALSE(kiv::test::exists(kStatFile));
}

TEST_F(Recognition, ALowResultIsNoMoveWhenErrorResponsesAreOff) {
  KivSetErrorResponseEnabled(false);
  character()->setConfidenceLevel(4200.0F);
  say({{"hola amigo", threshold() - 1}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), 0.42F);
}

TEST_F(Recognition, AConfidentMissStaysAndReportsATenth) {
  character()->setPhraseKey("pedro-c4");
  say({{"buenos dias", 9000}, {"hasta luego", 8000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-c4");
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), 0.1F);
  EXPECT_FALSE(kiv::test::exists(kStatFile));
}

TEST_F(Recognition, AnOnlyResponseEndClosesTheBranchOnAnyConfidentResult) {
  character()->setPhraseKey("pedro-c3");
  say({{"lo que sea", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "end");
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));
  EXPECT_FLOAT_EQ(KivGetConfidenceLevelResult(), 0.1F);
  // After "end" there is no phrase to judge against.
  say({{"hola amigo", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "end");
}

TEST_F(Recognition, AMissWhereTheBranchMayEndEndsIt) {
  say({{"buenos dias", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_STREQ(key(), "end");
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));
}

TEST_F(Recognition, AnAnswerAfterAnEarlierEndStillLeadsToItsReply) {
  character()->setPhraseKey("pedro-c5");
  say({{"hola amigo", 9000}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-c1");
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));  // "end" was passed on the way
}

TEST_F(Recognition, AGoalPhraseIsReachedByAnyConfidentResult) {
  KivPhrase* goal = character()->getCharacterPhrase("pedro-c1");
  character()->setPhraseKey("pedro-c1");
  say({{"hola amigo", threshold() - 1}});
  KivCheckVRResult();
  EXPECT_FALSE(goal->isGoalComplete());
  character()->setPhraseKey("pedro-c1");
  say({{"buenos dias", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_TRUE(goal->isGoalComplete());
  EXPECT_TRUE(KivIsGoalComplete(0));
}

TEST_F(Recognition, AnAnswerThatIsAGoalIsReachedWhenSaid) {
  player("u3")->setIsGoal(true);
  character()->setPhraseKey("pedro-c1");
  say({{"me llamo ana", 9000}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_TRUE(player("u3")->isGoalComplete());
  EXPECT_STREQ(key(), "pedro-c2");
}

TEST_F(Recognition, WhileLockedAMatchIsScoredAndRecordedButTheKeyStays) {
  KivTogglePhraseKeyLock();
  say({{"hola amigo", 9000}});
  EXPECT_TRUE(KivCheckVRResult());
  EXPECT_STREQ(key(), "pedro-ci1");
  EXPECT_EQ(historyOf(character()), (Strings{"pedro-ci1", "pedro-c1"}));
  EXPECT_EQ(player("u1")->getAttempts(), 1);
  EXPECT_TRUE(kiv::test::exists(kStatFile));
}

TEST_F(Recognition, WithoutACurrentCharacterTheResultIsOnlyCleared) {
  KivSetCharacter(nullptr);
  relaunch();
  say({{"hola amigo", 9000}});
  EXPECT_FALSE(KivCheckVRResult());
  EXPECT_EQ(kiv::state().voiceRecognition->getResultCount(), 0);
  EXPECT_EQ(player("u1")->getAttempts(), 0);
}

}  // namespace
