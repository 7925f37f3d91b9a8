/*
 * Calls KivCreateBNFFile with arrays of words and checks the grammar file it writes, byte for byte
 * in UTF-16 little-endian, along with the rules it echoes to standard output. The fixture makes
 * the directory for the file, and its write helper turns strings into the char pointers the call
 * takes, captures the echo and hands back the result through a pointer. Punctuation is dropped
 * from the words, and a word without text gets a substitute sentence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar_fixture.h"
#include "kivApi/grammar.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace {

using kiv::test::grammarHead;
using kiv::test::utf16le;

constexpr const char* kWordListFile = "Vorlant/data/dialogs/wordList.bnf";

class WordListGrammar : public testing::Test {
 protected:
  WordListGrammar() {
    kiv::platform::createDirectory("Vorlant");
    kiv::platform::createDirectory("Vorlant/data");
    kiv::platform::createDirectory("Vorlant/data/dialogs");
  }

  // Writes the grammar of the given words; returns what it echoed.
  static std::string write(std::vector<std::string> words, bool* result) {
    // The words are taken by value, so these pointers refer to the helper's own copies, which live
    // until it returns.
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    testing::internal::CaptureStdout();
    *result = KivCreateBNFFile(pointers.data(), static_cast<int>(pointers.size()));
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(WordListGrammar, HoldsOneRuleForEachWordUnderTheOneLabel) {
  bool written = false;
  // The question marks vanish from the second word, and the empty third one still gets a rule, so
  // the head lists three phrases. The echo repeats the rules without their closing semicolons.
  const std::string echo = write({"hola", "\xBFqu\xE9?", ""}, &written);
  ASSERT_TRUE(written);
  EXPECT_EQ(kiv::test::readFile(kWordListFile),
            utf16le(grammarHead("wordList", 3) + "<phrase 1>: !label(\"wordList\") hola;\n"
                                                 "<phrase 2>: !label(\"wordList\") qu\xE9;\n"
                                                 "<phrase 3>: !label(\"wordList\") I do not understand;\n"));
  EXPECT_EQ(echo,
            "<phrase 1>: !label(\"wordList\") hola\n"
            "<phrase 2>: !label(\"wordList\") qu\xE9\n"
            "<phrase 3>: !label(\"wordList\") I do not understand\n");
}

TEST_F(WordListGrammar, AnEmptyListHasAHeadAndNoRules) {
  bool written = false;
  EXPECT_EQ(write({}, &written), "");
  ASSERT_TRUE(written);
  EXPECT_EQ(
      kiv::test::readFile(kWordListFile),
      utf16le("#BNF+EM V1.0;\n\n!grammar \"wordList\";\n!language \"American English\";\n\n!start;\n\n"));
  EXPECT_TRUE(KivCreateBNFFile(nullptr, 0));
}

TEST_F(WordListGrammar, IsRewrittenOnEveryCall) {
  // The earlier content must be replaced, not added to.
  kiv::test::writeFile(kWordListFile, "old");
  bool written = false;
  write({"uno"}, &written);
  ASSERT_TRUE(written);
  EXPECT_EQ(kiv::test::readFile(kWordListFile),
            utf16le(grammarHead("wordList", 1) + "<phrase 1>: !label(\"wordList\") uno;\n"));
}

TEST_F(WordListGrammar, LongWordsAreCutAndNullWordsHaveNoText) {
  // Of these 150 characters the rule keeps the first 99. The null word still takes its number, so
  // the head lists two phrases.
  const std::string longWord(150, 'x');
  std::vector<std::string> storage = {longWord};
  std::vector<char*> words = {storage[0].data(), nullptr};
  ASSERT_TRUE(KivCreateBNFFile(words.data(), 2));
  EXPECT_EQ(
      kiv::test::readFile(kWordListFile),
      utf16le(grammarHead("wordList", 2) + "<phrase 1>: !label(\"wordList\") " + longWord.substr(0, 99) +
              ";\n"
              "<phrase 2>: !label(\"wordList\") I do not understand;\n"));
}

TEST_F(WordListGrammar, RefusesACountItCannotRead) {
  // A null array is refused with a count of 2, though it is accepted with a count of 0, when there
  // is nothing to read.
  EXPECT_FALSE(KivCreateBNFFile(nullptr, 2));
  char word[] = "hola";
  char* words[] = {word};
  EXPECT_FALSE(KivCreateBNFFile(words, -1));
  // A refused call leaves no file behind, not even one with just a head.
  EXPECT_FALSE(kiv::test::exists(kWordListFile));
}

TEST_F(WordListGrammar, CannotBeWrittenWithoutItsDirectory) {
  ASSERT_TRUE(kiv::platform::removeDirectory("Vorlant/data/dialogs"));
  // It starts as true, so the last check shows that the call itself reported the failure.
  bool written = true;
  EXPECT_EQ(write({"hola"}, &written), "");
  EXPECT_FALSE(written);
}

}  // namespace
