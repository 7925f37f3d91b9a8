// The grammar notation: the files the dialog and word-list writers make, hand-written
// grammars with alternatives, options, groups and references, and malformed text.
#include <gtest/gtest.h>

#include <set>

#include "bnf_parser.h"
#include "engine_test_support.h"
#include "grammar_compiler.h"

namespace kiv::engine {
namespace {

using kiv::test::utf16Bytes;

// Gives the same answer for any word, so no test here depends on a dictionary or fails for want of
// a pronunciation.
std::vector<std::string> noPronunciation(const std::string&) { return {"AH"}; }

// Parses and then compiles, stopping at the first stage that fails. Both report through the same
// error string, so callers need not know which stage found a fault.
bool compileText(const std::string& latin1, CompiledGrammar* compiled, std::string* error) {
  const std::string bytes = utf16Bytes(latin1);
  BnfGrammar parsed;
  if (!parseBnf(bytes.data(), bytes.size(), &parsed, error)) return false;
  return compileGrammar(parsed, noPronunciation, compiled, error);
}

// Every word sequence from start to final (the graphs here are small and acyclic).
void walk(const CompiledGrammar& g, const RuleGraph& graph, int state, const std::string& sofar,
          std::set<std::string>* out) {
  // Reaching the final state records the words but does not end the walk, since arcs may lead on
  // from it.
  if (state == graph.final) out->insert(sofar);
  for (const WordArc& arc : graph.arcs) {
    if (arc.from != state) continue;
    std::string next = sofar;
    // A negative word marks an arc that is passed without saying anything, so the text stays as it
    // was and gains no space.
    if (arc.word >= 0) next += (next.empty() ? "" : " ") + g.words[static_cast<std::size_t>(arc.word)].text;
    walk(g, graph, arc.to, next, out);
  }
}

// Takes the index of a compiled rule. Paths that say the same words count once, and the set is
// empty when no path reaches the final state, which differs from a set holding the empty sentence.
std::set<std::string> sentences(const CompiledGrammar& g, std::size_t rule) {
  std::set<std::string> out;
  walk(g, g.rules[rule].graph, g.rules[rule].graph.start, "", &out);
  return out;
}

TEST(GrammarCompiler, ReadsADialogGrammarAsTheWriterMakesIt) {
  const std::string text =
      "#BNF+EM V1.0;\n\n!grammar \"Maria\";\n!language \"American English\";\n\n!start <phrase 1> <phrase 2> "
      "<phrase 3>;\n\n"
      "<phrase 1>: !label(\"Maria\", \"maria-u1\") Hola C\xF3mo est\xE1s;\n"
      "<phrase 2>: !label(\"Maria\", \"maria-u2\") I do not understand;\n"
      "<phrase 3>: !label(\"Maria\", \"maria-u3\") ;\n";
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText(text, &g, &error)) << error;
  EXPECT_EQ(g.name, "Maria");
  ASSERT_EQ(g.rules.size(), 3u);
  // Of the two arguments the second becomes the label; the first, the character, does not show in
  // it.
  EXPECT_EQ(g.rules[0].label, "maria-u1");
  EXPECT_EQ(g.rules[2].label, "maria-u3");
  EXPECT_EQ(sentences(g, 0), (std::set<std::string>{"Hola C\xF3mo est\xE1s"}));
  EXPECT_EQ(sentences(g, 1), (std::set<std::string>{"I do not understand"}));
  // An empty body keeps its label but no path reaches the end.
  EXPECT_TRUE(sentences(g, 2).empty());
}

// A result of a plain rule must equal the phrase it came from, spaces included: removed
// punctuation leaves doubled or leading spaces that the library compares.
TEST(GrammarCompiler, APlainRuleKeepsItsWordsAsWritten) {
  const std::string text =
      "#BNF+EM V1.0;\n!start <phrase 1> <phrase 2> <phrase 3> <phrase 4>;\n"
      "<phrase 1>: !label(\"Maria\", \"u1\") S\xED  claro;\n"
      "<phrase 2>: !label(\"Maria\", \"u2\")  Qu\xE9 tal ;\n"
      "<phrase 3>: !label(\"Maria\", \"u3\") hola /* note */ amigo\n  mio;\n"
      "<phrase 4>: !label(\"Maria\", \"u4\") hola | adios;\n";
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText(text, &g, &error)) << error;
  EXPECT_TRUE(g.rules[0].plainWords);
  EXPECT_EQ(g.rules[0].writtenText, "S\xED  claro");
  // One space after the label and the space before the semicolon belong to the notation and are
  // dropped; a second leading space belongs to the phrase and stays.
  EXPECT_EQ(g.rules[1].writtenText, " Qu\xE9 tal");
  // A comment with its surrounding spaces, or a line break with its indentation, shrinks to one
  // space, unlike the doubled space in the first rule.
  EXPECT_EQ(g.rules[2].writtenText, "hola amigo mio");
  // With alternatives there is no single written text to give back, so the rule does not count as
  // plain.
  EXPECT_FALSE(g.rules[3].plainWords);
}

TEST(GrammarCompiler, ReadsTheWordListGrammarWithItsOneArgumentLabel) {
  const std::string text =
      "#BNF+EM V1.0;\n\n!grammar \"wordList\";\n!language \"American English\";\n\n!start <phrase 1> <phrase "
      "2>;\n\n"
      "<phrase 1>: !label(\"wordList\") hola;\n<phrase 2>: !label(\"wordList\") qu\xE9;\n";
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText(text, &g, &error)) << error;
  ASSERT_EQ(g.rules.size(), 2u);
  // A lone argument is itself the label. Both rules carry the same one, so labels need not be
  // unique and cannot serve to tell rules apart.
  EXPECT_EQ(g.rules[0].label, "wordList");
  EXPECT_EQ(g.rules[1].label, "wordList");
  EXPECT_EQ(sentences(g, 1), (std::set<std::string>{"qu\xE9"}));
}

// A start line that names nothing is valid, whereas a text with no start line at all is an error.
TEST(GrammarCompiler, AnEmptyWordListHasNoRules) {
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText(
      "#BNF+EM V1.0;\n\n!grammar \"wordList\";\n!language \"American English\";\n\n!start;\n\n", &g, &error))
      << error;
  EXPECT_TRUE(g.rules.empty());
}

// The body is placed after the label of rule <a>, and the set must match exactly: a sentence too
// many fails as surely as one missing.
struct HandWritten {
  const char* body;
  std::set<std::string> sentences;
};

void PrintTo(const HandWritten& c, std::ostream* os) { *os << c.body; }

class HandWrittenBodies : public ::testing::TestWithParam<HandWritten> {};

TEST_P(HandWrittenBodies, AcceptExactlyTheirSentences) {
  // Rule <n> is defined first but not named by the start line, so it gets no compiled rule of its
  // own and index 0 is <a>. Its words appear only where a body refers to it.
  const std::string text = std::string("#BNF+EM V1.0;\n!start <a>;\n<n>: uno | dos;\n<a>: !label(\"x\") ") +
                           GetParam().body + ";\n";
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText(text, &g, &error)) << error;
  EXPECT_EQ(sentences(g, 0), GetParam().sentences);
}

// A bar splits whole sequences, so the first body never gives "hola dias". The body with <n> has
// two numbers times three endings, the empty one included, which makes six sentences. In "[[a] b]"
// the inner option needs the b after it, so "a" alone is not accepted.
INSTANTIATE_TEST_SUITE_P(
    Notation, HandWrittenBodies,
    ::testing::Values(HandWritten{"hola | buenos dias", {"hola", "buenos dias"}},
                      HandWritten{"[muy] bien", {"bien", "muy bien"}},
                      HandWritten{"(si | no) gracias", {"si gracias", "no gracias"}},
                      HandWritten{"quiero <n> [cafes | tes]",
                                  {"quiero uno", "quiero dos", "quiero uno cafes", "quiero uno tes",
                                   "quiero dos cafes", "quiero dos tes"}},
                      HandWritten{"hola // a comment\n amigo /* another */", {"hola amigo"}},
                      HandWritten{"[[a] b]", {"", "b", "a b"}}));

TEST(GrammarCompiler, ARuleWithoutLabelIsLabelledByItsName) {
  CompiledGrammar g;
  std::string error;
  ASSERT_TRUE(compileText("#BNF+EM V1.0;\n!start <greeting>;\n<greeting>: hola;\n", &g, &error)) << error;
  // The name is used without its angle brackets.
  EXPECT_EQ(g.rules[0].label, "greeting");
}

TEST(GrammarCompiler, AByteOrderMarkIsAllowed) {
  // FF FE is the mark in little-endian order. It is added by hand because utf16Bytes writes none.
  const std::string bytes = "\xFF\xFE" + utf16Bytes("#BNF+EM V1.0;\n!start <a>;\n<a>: hola;\n");
  BnfGrammar parsed;
  std::string error;
  EXPECT_TRUE(parseBnf(bytes.data(), bytes.size(), &parsed, &error)) << error;
}

struct Malformed {
  const char* text;
  const char* message;  // part of the error, line included
};

// Shows a failing row by its expected message, as the grammar text itself may be empty or run over
// several lines.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.message; }

class MalformedGrammars : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedGrammars, FailWithTheLineAndWhatWasExpected) {
  CompiledGrammar g;
  std::string error;
  // The rows cover faults of notation as well as of meaning, such as an undefined rule, and the
  // line must be right for both kinds.
  EXPECT_FALSE(compileText(GetParam().text, &g, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedGrammars,
    ::testing::Values(
        Malformed{"", "line 1: expected the header"},
        Malformed{"#BNF V2;\n", "line 1: expected the header '#BNF+EM V1.0;'"},
        Malformed{"#BNF+EM V1.0\n!start <a>;", "line 2: expected ';' after the header"},
        Malformed{"#BNF+EM V1.0;\n\n!grammar Maria;\n", "line 3: expected a quoted name after '!grammar'"},
        Malformed{"#BNF+EM V1.0;\n!start <a>\n<a>: hola;\n", "line 3: expected ';' after '!start'"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: !label(\"x\" hola;\n", "line 3: expected ',' or ')'"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: !label(\"x\") hola\n",
                  "line 4: expected ';' at the end of rule <a>"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a> hola;\n", "line 3: expected ':' after the rule name <a>"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: [hola;\n",
                  "line 3: expected ']' closing the optional part"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: (hola | adios;\n",
                  "line 3: expected ')' closing the group"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: !label(\"unclosed) x;\n",
                  "line 3: unterminated quoted text"},
        Malformed{"#BNF+EM V1.0;\n!start <b>;\n<a>: hola;\n",
                  "line 2: '!start' names rule <b>, which is not defined"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: hola <c>;\n", "line 3: rule <c> is not defined"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: hola <a>;\n", "line 3: rule <a> refers to itself"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: x;\n<a>: y;\n", "line 4: rule <a> is defined twice"},
        Malformed{"#BNF+EM V1.0;\n<a>: x;\n", "expected a '!start' line"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n!pronounce x;\n", "line 3: unknown directive '!pronounce'"},
        Malformed{"#BNF+EM V1.0;\n!start <a>;\n<a>: hola, amigo;\n", "line 3: expected a word"},
        Malformed{"#BNF+EM V1.0;\n/* open\n", "line 2: comment '/*' is never closed"},
        Malformed{"#BNF+EM V1.0;\n!start <>;\n", "line 2: empty rule name"}));

TEST(GrammarCompiler, TextOutsideIso88591IsRefused) {
  std::string bytes = utf16Bytes("#BNF+EM V1.0;\n!start <a>;\n<a>: ");
  // Written as raw bytes, low byte first, because utf16Bytes can only make characters up to
  // U+00FF.
  bytes += std::string("\xAC\x20", 2);  // U+20AC, the euro sign
  bytes += utf16Bytes(";\n");
  BnfGrammar parsed;
  std::string error;
  EXPECT_FALSE(parseBnf(bytes.data(), bytes.size(), &parsed, &error));
  EXPECT_NE(error.find("line 3: character U+20AC is outside ISO 8859-1"), std::string::npos) << error;
  // One byte less leaves an odd count. The euro sign is still in the text, yet the length is what
  // gets reported, so it is checked before the characters are.
  EXPECT_FALSE(parseBnf(bytes.data(), bytes.size() - 1, &parsed, &error));
  EXPECT_NE(error.find("odd number of bytes"), std::string::npos);
}

TEST(GrammarCompiler, AGrammarThatExpandsWithoutBoundIsRefused) {
  std::string text = "#BNF+EM V1.0;\n!start <r0>;\n";
  // Each rule names the next one twice, so r0 stands for 2 to the power of 30 copies of x, over a
  // thousand million. No rule refers to itself, so only the limit on arcs can stop this, and it
  // must do so while expanding: 17 doublings give 131072 copies and the 18th passes 200000.
  for (int i = 0; i < 30; ++i) {
    text +=
        "<r" + std::to_string(i) + ">: <r" + std::to_string(i + 1) + "> <r" + std::to_string(i + 1) + ">;\n";
  }
  text += "<r30>: x;\n";
  CompiledGrammar g;
  std::string error;
  EXPECT_FALSE(compileText(text, &g, &error));
  EXPECT_NE(error.find("more than 200000 arcs"), std::string::npos) << error;
}

}  // namespace
}  // namespace kiv::engine
