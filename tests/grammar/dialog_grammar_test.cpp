/*
 * Checks the grammar file KivCreateBNFFile writes from a character's player phrases, and the copy
 * of its rules echoed to standard output. The fixture builds a character in memory and creates the
 * directories; the tests then compare the file byte for byte with the expected text in UTF-16
 * little endian. They also cover when an existing file is kept, what a failed write leaves behind
 * and where long texts are cut.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "grammar_fixture.h"
#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "kivApi/phrase.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace {

using kiv::test::grammarHead;
using kiv::test::utf16le;
using Speaker = KivPhrase::KivSpeaker;

// The file is named after the character, so this path holds only while the name is "ana".
constexpr const char* kGrammarFile = "Vorlant/data/dialogs/ana.bnf";

class DialogGrammar : public testing::Test {
 protected:
  DialogGrammar() {
    // Parents come first, and all are needed: writing a grammar does not create a missing
    // directory.
    kiv::platform::createDirectory("Vorlant");
    kiv::platform::createDirectory("Vorlant/data");
    kiv::platform::createDirectory("Vorlant/data/dialogs");
    character.setName("ana");
  }

  KivPhrase* add(const char* label, Speaker speaker, KivPhraseType type, const char* text) {
    KivPhrase& phrase = phrases.emplace_back();
    // setLabel is given a writable text, so the literal is copied first. The copy is gone when
    // add() returns.
    std::string copy = label;
    phrase.setLabel(copy.data());
    phrase.setSpeaker(speaker);
    phrase.setType(type);
    phrase.set(text);
    character.addPhrase(&phrase);
    return &phrase;
  }

  // Two player initiators and three answers, added in mixed order, and lines of the
  // character's own that never reach the grammar.
  void addConversation() {
    add("ana-ci1", Speaker::Character, KivPhraseType::Initiator, "Hola, soy Ana.");
    add("ana-u1", Speaker::Player, KivPhraseType::Normal, "\xBFQu\xE9 tal?");
    add("ana-ui1", Speaker::Player, KivPhraseType::Initiator,
        "\xA1"
        "Buenos d\xED"
        "as!");
    add("ana-u2", Speaker::Player, KivPhraseType::Normal, "");
    add("ana-c1", Speaker::Character, KivPhraseType::Normal, "Muy bien.");
    add("ana-ui2", Speaker::Player, KivPhraseType::Initiator, "Me llamo | Juan");
    add("ana-u3", Speaker::Player, KivPhraseType::Normal, "\xBF?");
  }

  // Initiators come first and answers after them, each group in the order added, numbered in one
  // run: ana-ui1 and ana-ui2 take 1 and 2 although ana-u1 was added before both. Punctuation is
  // dropped, and the bar in "Me llamo | Juan" leaves a single space.
  static std::string conversationText() {
    return grammarHead("ana", 5) +
           "<phrase 1>: !label(\"ana\", \"ana-ui1\") Buenos d\xED"
           "as;\n"
           "<phrase 2>: !label(\"ana\", \"ana-ui2\") Me llamo Juan;\n"
           "<phrase 3>: !label(\"ana\", \"ana-u1\") Qu\xE9 tal;\n"
           "<phrase 4>: !label(\"ana\", \"ana-u2\") I do not understand;\n"
           "<phrase 5>: !label(\"ana\", \"ana-u3\") ;\n";
  }

  // The character is given the address of each phrase, and a deque does not move its elements when
  // it grows at the end, as a vector might. Declared before the character, the phrases also
  // outlive it.
  std::deque<KivPhrase> phrases;
  KivCharacter character;
};

TEST_F(DialogGrammar, HoldsTheInitiatorsThenTheAnswersOfThePlayerInUtf16) {
  addConversation();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(KivCreateBNFFile(&character, true));
  const std::string echo = testing::internal::GetCapturedStdout();

  EXPECT_EQ(kiv::test::readFile(kGrammarFile), utf16le(conversationText()));
  // The echo has the rules alone, one-byte letters and no semicolons, without the head of the
  // file.
  EXPECT_EQ(echo,
            "<phrase 1>: !label(\"ana\", \"ana-ui1\") Buenos d\xED"
            "as\n"
            "<phrase 2>: !label(\"ana\", \"ana-ui2\") Me llamo Juan\n"
            "<phrase 3>: !label(\"ana\", \"ana-u1\") Qu\xE9 tal\n"
            "<phrase 4>: !label(\"ana\", \"ana-u2\") I do not understand\n"
            "<phrase 5>: !label(\"ana\", \"ana-u3\") \n");
  // The phrases keep their own texts.
  EXPECT_STREQ(character.getPlayerPhrase("ana-u1")->get(), "\xBFQu\xE9 tal?");
}

TEST_F(DialogGrammar, AnswersAloneAreNumberedFromOne) {
  add("ana-u7", Speaker::Player, KivPhraseType::Normal, "vale");
  // An error response is listed among the answers like a normal phrase.
  add("ana-u8", Speaker::Player, KivPhraseType::ErrorResponse, "no s\xE9");
  ASSERT_TRUE(KivCreateBNFFile(&character, true));
  EXPECT_EQ(kiv::test::readFile(kGrammarFile),
            utf16le(grammarHead("ana", 2) + "<phrase 1>: !label(\"ana\", \"ana-u7\") vale;\n"
                                            "<phrase 2>: !label(\"ana\", \"ana-u8\") no s\xE9;\n"));
}

TEST_F(DialogGrammar, ACharacterWithNothingForThePlayerToSayGetsNoGrammar) {
  add("ana-ci1", Speaker::Character, KivPhraseType::Initiator, "Hola");
  testing::internal::CaptureStdout();
  // Force does not help: without a player phrase the call fails before it writes or echoes
  // anything.
  EXPECT_FALSE(KivCreateBNFFile(&character, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(kiv::test::exists(kGrammarFile));
  EXPECT_FALSE(KivCreateBNFFile(nullptr, true));
}

TEST_F(DialogGrammar, WithoutForceAGrammarNewerThanTheDialogIsKept) {
  addConversation();
  kiv::test::writeFile(kGrammarFile, "kept");
  const long fileTime = static_cast<long>(kiv::platform::modificationTime(kGrammarFile));
  ASSERT_GT(fileTime, 0);

  // One second older than the file is enough to keep it. The call still returns true, since a
  // usable grammar is there, and nothing is echoed.
  character.setTimeLastModified(fileTime - 1);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(KivCreateBNFFile(&character, false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), "kept");

  // An equal time, a newer dialog, or force: the grammar is written again.
  character.setTimeLastModified(fileTime);
  EXPECT_TRUE(KivCreateBNFFile(&character, false));
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), utf16le(conversationText()));
  kiv::test::writeFile(kGrammarFile, "kept");
  // The file has been written again since fileTime was read, so the 100 seconds make sure the
  // dialog is the newer of the two.
  character.setTimeLastModified(fileTime + 100);
  EXPECT_TRUE(KivCreateBNFFile(&character, false));
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), utf16le(conversationText()));
  kiv::test::writeFile(kGrammarFile, "kept");
  // Time 0 is older than the file and would keep it, so the rewrite can only come from force.
  character.setTimeLastModified(0);
  EXPECT_TRUE(KivCreateBNFFile(&character, true));
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), utf16le(conversationText()));
}

TEST_F(DialogGrammar, WithoutForceAMissingGrammarIsWritten) {
  addConversation();
  // The dialog's time plays no part when there is no file to compare it with.
  character.setTimeLastModified(0x7FFFFFFF);
  EXPECT_TRUE(KivCreateBNFFile(&character, false));
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), utf16le(conversationText()));
}

TEST_F(DialogGrammar, AFailedWriteLeavesThePreviousGrammarAndEchoesNothing) {
  addConversation();
  kiv::test::writeFile(kGrammarFile, "previous");
  // The budget is far below the size of the grammar, so the write cannot complete.
  kiv::platform::faults::setWriteBudget(10);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KivCreateBNFFile(&character, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Lifts the limit again before the file is read back. The old text shows that the new grammar
  // does not replace it until it is written whole.
  kiv::platform::faults::reset();
  EXPECT_EQ(kiv::test::readFile(kGrammarFile), "previous");
}

TEST_F(DialogGrammar, WithoutItsDirectoryTheGrammarCannotBeWritten) {
  addConversation();
  // Works only because the directory is still empty: no grammar has been written in this test.
  ASSERT_TRUE(kiv::platform::removeDirectory("Vorlant/data/dialogs"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KivCreateBNFFile(&character, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DialogGrammar, LongWordsAreCutInTheRuleAndLongRulesInTheEcho) {
  std::string words;
  // Stops at 29 words and 309 characters, which leaves 280 once the commas are gone, still well
  // above the cut at 199.
  for (int i = 0; words.size() < 300; ++i) words += "palabra" + std::to_string(i) + ", ";
  const std::string name(63, 'n');
  character.setName(name.c_str());
  add("nnn-u1234567890123456789012345", Speaker::Player, KivPhraseType::Normal, words.c_str());

  testing::internal::CaptureStdout();
  ASSERT_TRUE(KivCreateBNFFile(&character, true));
  const std::string echo = testing::internal::GetCapturedStdout();

  std::string normalized;
  for (char c : words) {
    if (c != ',') normalized += c;
  }
  // The part before the words takes 120 characters, with a name of 63 and a label of 30, so the
  // rule has 319. The file holds all of them and the semicolon, while the echo stops at 255.
  const std::string rule =
      "<phrase 1>: !label(\"" + name + "\", \"nnn-u1234567890123456789012345\") " + normalized.substr(0, 199);
  const std::string path = "Vorlant/data/dialogs/" + name + ".bnf";
  EXPECT_EQ(kiv::test::readFile(path), utf16le(grammarHead(name, 1) + rule + ";\n"));
  ASSERT_GT(rule.size(), 255U);
  EXPECT_EQ(echo, rule.substr(0, 255) + "\n");
}

}  // namespace
