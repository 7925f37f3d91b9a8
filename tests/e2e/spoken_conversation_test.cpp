// A whole conversation with Pablo by voice, an answer from outside the dialog, and a classroom
// drill said aloud.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/spoken_game.h"
#include "kivApi/vocabulary.h"

namespace {

using kiv::test::onErrorResponse;
using kiv::test::returnFromErrorResponse;
using kiv::test::SpokenGame;

constexpr const char* kPabloStats = "Vorlant/data/profiles/lucia/statistics/madrid/pablo.stat";

TEST_F(SpokenGame, AConversationFromAnInitiatorToItsEndIsHeldByVoice) {
  // Every character of the game loaded, so that the engine holds all their grammars.
  ASSERT_NE(KivLoadDialog("carmen", ".\\Vorlant\\data\\dialogs\\carmen.txt"), nullptr);
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  ASSERT_NE(KivLoadDialog("luis", ".\\Vorlant\\data\\dialogs\\luis.dlg"), nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  ASSERT_STREQ(pablo->getPhraseKey(), "pablo-ci1");

  // The shopping branch: tomatoes, that is all, paying cash; each answer leads to its reply.
  const std::vector<std::pair<int, const char*>> turns = {{0, "pablo-c1"}, {1, "pablo-c4"}, {0, "pablo-c6"}};
  std::vector<KivPhrase*> answered;
  for (const auto& [index, reply] : turns) {
    KivPhrase* expected = KivGetPlayerPhrase(index);
    ASSERT_NE(expected, nullptr) << pablo->getPhraseKey();
    ASSERT_TRUE(answer(pablo, expected->get())) << "no reply to " << expected->get();
    EXPECT_STREQ(pablo->getPhraseKey(), reply);
    answered.push_back(expected);
  }
  // "Gracias, Lucia. Hasta luego": whatever the learner says now, once heard with confidence,
  // closes the conversation.
  EXPECT_EQ(KivGetPlayerPhraseCount(), 0);
  for (const char* voice : {"es", "es-419", "es+f3"}) {
    const bool moved = sayOnce("Solo estoy mirando", voice);
    if (std::string(pablo->getPhraseKey()) == "end") {
      EXPECT_FALSE(moved);  // the branch ended: no answer was matched
      break;
    }
    if (moved && onErrorResponse(pablo)) returnFromErrorResponse(pablo);
  }
  EXPECT_STREQ(pablo->getPhraseKey(), "end");
  EXPECT_TRUE(KivCharacterInitiatorCompleted(0));

  for (const KivPhrase* phrase : answered) {
    EXPECT_GE(phrase->getAttempts(), 1) << phrase->get();
    EXPECT_GT(phrase->getScore(1), 0) << phrase->get();
  }
  // Each answer's line: label, text, low, high and average score, one attempt.
  const std::string stats = kiv::test::readFile(kPabloStats);
  for (const KivPhrase* phrase : answered) {
    const std::string score = std::to_string(phrase->getScore(1));
    const std::string line = std::string(phrase->getLabel()) + ":" + phrase->get() + ":" + score + ":" +
                             score + ":" + score + ":1\n";
    EXPECT_NE(stats.find(line), std::string::npos) << line << stats;
  }

  // Selected again, Pablo opens his next conversation.
  KivSetCharacter(nullptr);
  KivSetCharacter(pablo);
  EXPECT_STREQ(pablo->getPhraseKey(), "pablo-ci2");
}

TEST_F(SpokenGame, AnAnswerFromOutsideTheDialogNeverTakesABranch) {
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  ASSERT_NE(pablo, nullptr);
  bringUpVoice();
  KivSetCharacter(pablo);
  KivSetCharacterPhrase(0);  // to "Aqui tiene. Algo mas?", which expects eggs, that is all, oranges
  ASSERT_STREQ(pablo->getPhraseKey(), "pablo-c1");
  for (const char* stranger : {"El perro duerme en el jard\xEDn", "Me gusta mucho la m\xFAsica cl\xE1sica"}) {
    sayOnce(stranger, "es");
    const std::string now = pablo->getPhraseKey();
    EXPECT_TRUE(now == "pablo-c1" || onErrorResponse(pablo)) << stranger << " led to " << now;
    if (onErrorResponse(pablo)) returnFromErrorResponse(pablo);
    EXPECT_STREQ(pablo->getPhraseKey(), "pablo-c1");
  }
  for (const char* code : {"pablo-u2", "pablo-u4", "pablo-u5"}) {
    EXPECT_EQ(pablo->getPlayerPhrase(code)->getAttempts(), 0) << code;
  }
}

TEST_F(SpokenGame, AClassroomDrillSaidAloudStepsTheWordsAndKeepsTheirScores) {
  ASSERT_NE(KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt"), nullptr);
  bringUpVoice();
  ASSERT_GT(KivCreateWordList(), 5);
  KivSetClassroomMode(true);
  KivLaunchVoiceRecognitionThread();

  std::vector<std::pair<std::string, int>> drilled;
  for (const char* text :
       {"tomates", "naranjas", "fresas", "tarjeta", "docena", "huevos", "efectivo", "euros"}) {
    if (!KivSetCurrentWord(text)) continue;
    KivWord* word = KivCurrentWord();
    bool said = false;
    for (const char* voice : {"es", "es-419", "es+f3"}) {
      if (sayOnce(word->get(), voice)) {
        said = true;
        break;
      }
    }
    if (!said) continue;
    EXPECT_NE(KivCurrentWord(), word) << "the drill did not step past " << text;
    // The host keeps the score of the word said.
    word->setCurrentScore(KivGetClassroomConfidenceLevel());
    drilled.emplace_back(word->get(), KivGetClassroomConfidenceLevel());
  }
  EXPECT_GE(drilled.size(), 5U);
  KivSaveWordStatistics();
  const std::string stats = kiv::test::readFile("Vorlant/data/profiles/lucia/statistics/madrid/word.stat");
  for (const auto& [text, score] : drilled) {
    // count:word:high score:the last five scores:attempts
    const std::string line = ":" + text + ":" + std::to_string(score) + ":" + std::to_string(score) + ":";
    EXPECT_NE(stats.find(line), std::string::npos) << text << "\n" << stats;
  }
}

}  // namespace
