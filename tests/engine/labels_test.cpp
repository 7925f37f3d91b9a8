// Labels: one entry per distinct label over all grammars of a context, and only rules under
// a label requested in the latest activation can be recognised.
#include <gtest/gtest.h>

#include "context_builder.h"
#include "engine_test_support.h"

namespace kiv::test {
namespace {

// Checks how labels travel from grammar text to the set of rules that may be recognised. The first
// tests go through the lhs_ calls: a converter is attached to a lexicon, grammars are compiled
// with that lexicon, and a context built over them hands out its labels. Two tests in the middle
// call buildContext and activeRulesFor directly with hand-made data, because word numbers and rule
// flags are easier to compare there. The last one uses a Session to show that activation depends
// on the context being loaded.
TEST(Labels, AContextOverTwoGrammarsNamesEachDistinctLabelOnce) {
  LhsHandle instance{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  LhsHandle g2p{0, 0};
  LhsHandle lexicon{0, 0};
  ASSERT_EQ(lhs_asrCreateG2P(instance, &g2p), LHS_OK);
  ASSERT_EQ(lhs_asrCreateLex(instance, &lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrLexSetG2P(lexicon, g2p), LHS_OK);
  // The compiler takes the text as UTF-16 bytes, and the size passed with it counts bytes, not
  // characters.
  const std::string maria = utf16Bytes(
      dialogGrammar("Maria", {{"maria-u1", "hola"}, {"maria-u2", "adios"}, {"maria-u1", "buenas"}}));
  const std::string words = utf16Bytes(
      "#BNF+EM V1.0;\n\n!grammar \"wordList\";\n!language \"American English\";\n\n!start <phrase 1> <phrase "
      "2>;\n\n"
      "<phrase 1>: !label(\"wordList\") casa;\n<phrase 2>: !label(\"wordList\") perro;\n");
  LhsHandle grammars[2] = {};
  ASSERT_EQ(lhs_asrCreateGrmFromText(instance, lexicon, maria.data(), static_cast<uint32_t>(maria.size()),
                                     nullptr, 0, nullptr, &grammars[0]),
            LHS_OK);
  ASSERT_EQ(lhs_asrCreateGrmFromText(instance, lexicon, words.data(), static_cast<uint32_t>(words.size()),
                                     nullptr, 0, nullptr, &grammars[1]),
            LHS_OK);
  // The grammars outlive the lexicon and the converter.
  ASSERT_EQ(lhs_asrLexClearG2P(lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrLexClose(&lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrG2PClose(&g2p), LHS_OK);
  LhsHandle context{0, 0};
  ASSERT_EQ(lhs_asrCreateCtxFromGrammarHandles(instance, grammars, 2, nullptr, 0, nullptr, &context), LHS_OK);
  LhsChar** labels = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(lhs_asrCtxGetLabels(context, &labels, &count), LHS_OK);
  // The rules carry maria-u1, maria-u2, maria-u1 and twice wordList, which leaves three names.
  ASSERT_EQ(count, 3u);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    // A label has no length of its own and ends at a zero unit. Narrowing each unit to char loses
    // nothing for these ASCII names.
    for (std::size_t j = 0; labels[i][j] != 0; ++j) name.push_back(static_cast<char>(labels[i][j]));
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"maria-u1", "maria-u2", "wordList"}));
  // The array stays valid until it is given back to its context, so the names were copied out
  // first. The pointer is passed by value and keeps its old value, yet a second free is answered
  // with a status.
  EXPECT_EQ(lhs_asrCtxFreeLabels(context, labels), LHS_OK);
  EXPECT_EQ(lhs_asrCtxFreeLabels(context, labels), LHS_E_OUT_OF_ORDER);  // freed already
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

// The lexicon exists but never got a converter, and that alone makes the compilation out of order.
// Clearing a converter that was never set is refused in the same way.
TEST(Labels, AGrammarCannotBeCompiledWithoutAConverter) {
  LhsHandle instance{0, 0};
  LhsHandle lexicon{0, 0};
  LhsHandle grammar{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  ASSERT_EQ(lhs_asrCreateLex(instance, &lexicon), LHS_OK);
  const std::string text = utf16Bytes(dialogGrammar("Maria", {{"maria-u1", "hola"}}));
  EXPECT_EQ(lhs_asrCreateGrmFromText(instance, lexicon, text.data(), static_cast<uint32_t>(text.size()),
                                     nullptr, 0, nullptr, &grammar),
            LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrLexClearG2P(lexicon), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

TEST(Labels, AMalformedGrammarFailsWithItsLineInTheStatusText) {
  LhsHandle instance{0, 0};
  LhsHandle g2p{0, 0};
  LhsHandle lexicon{0, 0};
  LhsHandle grammar{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  ASSERT_EQ(lhs_asrCreateG2P(instance, &g2p), LHS_OK);
  ASSERT_EQ(lhs_asrCreateLex(instance, &lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrLexSetG2P(lexicon, g2p), LHS_OK);
  const std::string text =
      utf16Bytes("#BNF+EM V1.0;\n\n!start <phrase 1>;\n<phrase 1>: !label(\"a\") hola\n");
  EXPECT_EQ(lhs_asrCreateGrmFromText(instance, lexicon, text.data(), static_cast<uint32_t>(text.size()),
                                     nullptr, 0, nullptr, &grammar),
            LHS_E_GRAMMAR_SYNTAX);
  EXPECT_NE(statusText(LHS_E_GRAMMAR_SYNTAX).find("line 5: expected ';'"), std::string::npos)
      << statusText(LHS_E_GRAMMAR_SYNTAX);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

// Rule flags from a label list: rules under a label flagged 0 only, compared exactly.
TEST(Labels, OnlyRulesUnderRequestedLabelsAreActive) {
  engine::ContextData context;
  // One entry per rule, in rule order, so a label repeats when several rules carry it.
  context.ruleLabels = {"maria-u1", "maria-u2", "maria-u1", "wordList"};
  // maria-u1 with flag 0 switches on rules 0 and 2. maria-u2 and wordList carry flag 1 and stay
  // off, WORDLIST differs in case and matches nothing, and the unknown label is ignored.
  const auto active = engine::activeRulesFor(
      context, {{0, u"maria-u1"}, {1, u"maria-u2"}, {0, u"WORDLIST"}, {0, u"unknown"}, {1, u"wordList"}});
  EXPECT_EQ(active, (std::vector<bool>{true, false, true, false}));
  // An empty request gives one false for each of the four rules, not an empty vector.
  EXPECT_EQ(engine::activeRulesFor(context, {}), (std::vector<bool>(4, false)));
}

// Words shared by grammars appear once; a word without pronunciation cannot be heard, so
// its arcs are left out of the recogniser's graph.
TEST(Labels, TheContextSharesWordsAndLeavesOutWordsWithoutPronunciation) {
  engine::CompiledGrammar a;
  a.words = {{"hola", {"OW L AA"}}, {"123", {}}};
  a.rules.push_back({"phrase 1", "a-1", {2, 0, 1, {{0, 1, 0}}}, "hola", true});
  a.rules.push_back({"phrase 2", "a-2", {2, 0, 1, {{0, 1, 1}}}, "123", true});
  // Lists the shared word second, so its number differs between the grammars. The rule goes from
  // state 0 over state 2 to state 1, first with word 1, "hola", then with word 0, "adios".
  engine::CompiledGrammar b;
  b.words = {{"adios", {"AA D Y OW S"}}, {"hola", {"OW L AA"}}};
  b.rules.push_back({"phrase 1", "a-1", {3, 0, 1, {{0, 2, 1}, {2, 1, 0}}}, "hola adios", true});
  const auto context = engine::buildContext({&a, &b});
  // "123" has no pronunciation and gets no number. The words of the second grammar are renumbered
  // to fit the shared list: "hola" from 1 to 0 and "adios" from 0 to 1.
  ASSERT_EQ(context->graph.words.size(), 2u);
  EXPECT_EQ(context->graph.words[0].text, "hola");
  EXPECT_EQ(context->graph.words[1].text, "adios");
  ASSERT_EQ(context->graph.rules.size(), 3u);
  // The rule that needs "123" loses its arc but keeps its place. Dropping the rule would shift the
  // later ones against ruleLabels, which is matched by position.
  EXPECT_TRUE(context->graph.rules[1].arcs.empty());
  ASSERT_EQ(context->graph.rules[2].arcs.size(), 2u);
  EXPECT_EQ(context->graph.rules[2].arcs[0].word, 0);  // "hola" of the second grammar
  EXPECT_EQ(context->graph.rules[2].arcs[1].word, 1);
  // a-2 is still listed although its only rule can no longer be heard.
  EXPECT_EQ(context->labels, (std::vector<std::string>{"a-1", "a-2"}));
  EXPECT_EQ(context->ruleLabels, (std::vector<std::string>{"a-1", "a-2", "a-1"}));
}

TEST(Labels, AnActivationNeedsTheContextLoadedIntoTheRecogniser) {
  Session s;
  s.open(scriptedDescriptor(), dialogGrammar("Maria", {{"maria-u1", "hola"}}));
  EXPECT_EQ(s.activate({"maria-u1"}), LHS_OK);
  EXPECT_EQ(lhs_asrCtxActivateLabels(s.context, s.recognizer, nullptr, 0), LHS_OK);  // an empty list is fine
  // The context itself is still open here; being unloaded from this recogniser is enough to refuse
  // the activation.
  ASSERT_EQ(lhs_asrRecUnloadContext(s.recognizer), LHS_OK);
  EXPECT_EQ(s.activate({"maria-u1"}), LHS_E_OUT_OF_ORDER);
  ASSERT_EQ(lhs_asrRecLoadContext(s.recognizer, s.context, 1, 0, 0), LHS_OK);
  s.close();
}

}  // namespace
}  // namespace kiv::test
