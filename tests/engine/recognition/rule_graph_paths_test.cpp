#include "rule_graph_paths.h"

#include <gtest/gtest.h>

namespace kiv::engine {
namespace {

// "a [b] c" with "d" as an alternative to "b": 0 -a-> 1 -(b | d | nothing)-> 2 -c-> 3.
RuleGraph optionalMiddle() {
  RuleGraph rule;
  rule.stateCount = 4;
  rule.start = 0;
  rule.final = 3;
  rule.arcs = {{0, 1, 0}, {1, 2, 1}, {1, 2, 3}, {1, 2, -1}, {2, 3, 2}};
  return rule;
}

TEST(RuleGraphPaths, AcceptsExactlyTheWordSequencesOfSomePath) {
  const RuleGraph rule = optionalMiddle();
  EXPECT_TRUE(ruleAcceptsWords(rule, {0, 1, 2}));
  EXPECT_TRUE(ruleAcceptsWords(rule, {0, 3, 2}));
  EXPECT_TRUE(ruleAcceptsWords(rule, {0, 2}));
  EXPECT_FALSE(ruleAcceptsWords(rule, {0, 1}));        // stops short of the final state
  EXPECT_FALSE(ruleAcceptsWords(rule, {1, 2}));        // does not begin at the start
  EXPECT_FALSE(ruleAcceptsWords(rule, {0, 1, 3, 2}));  // b and d are alternatives
  EXPECT_FALSE(ruleAcceptsWords(rule, {}));
}

// What was heard so far may be the start of the rule when some path spells it and has a word
// after it; the optional middle word counts, the end of the rule does not.
TEST(RuleGraphPaths, ContinuesTheWordsThatSomePathSpellsWithAWordAfterThem) {
  const RuleGraph rule = optionalMiddle();
  const struct {
    std::vector<int> words;
    bool continues;
  } cases[] = {
      {{}, true},      {{0}, true},        {{0, 1}, true},
      {{0, 3}, true},  {{0, 1, 2}, false},  // the whole rule
      {{0, 2}, false}, {{1}, false},       {{0, 1, 3}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ruleContinuesWords(rule, c.words), c.continues) << ::testing::PrintToString(c.words);
  }
}

TEST(RuleGraphPaths, ARuleWithoutAWordOnAnyPathCannotBeSpoken) {
  EXPECT_TRUE(ruleCanBeSpoken(optionalMiddle()));

  RuleGraph empty;  // an empty body: no path from start to final at all
  empty.stateCount = 2;
  empty.start = 0;
  empty.final = 1;
  EXPECT_FALSE(ruleCanBeSpoken(empty));

  RuleGraph silent = empty;  // a path, but one that says nothing
  silent.arcs = {{0, 1, -1}};
  EXPECT_FALSE(ruleCanBeSpoken(silent));
  EXPECT_TRUE(ruleAcceptsWords(silent, {}));

  RuleGraph broken = optionalMiddle();  // states outside the graph are never followed
  broken.final = 7;
  EXPECT_FALSE(ruleCanBeSpoken(broken));
  EXPECT_FALSE(ruleAcceptsWords(broken, {0, 2}));
}

}  // namespace
}  // namespace kiv::engine
