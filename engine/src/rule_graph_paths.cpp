/*
 * Walks a rule's word graph with sets of states, one bool per state, and keeps nothing between
 * calls. statesAfterWords starts from the rule's start, crosses one arc per word and closes the
 * set over wordless arcs after each step; the accept and continue questions only read the set it
 * returns. ruleCanBeSpoken runs its own search without given words, and isWordList looks at labels
 * alone.
 */
#include "rule_graph_paths.h"

#include <algorithm>
#include <cstddef>

namespace kiv::engine {
namespace {

// Guards every index into the state sets: an arc with an end outside the range is skipped, as if
// it were not in the rule.
bool validState(const RuleGraph& rule, int state) { return state >= 0 && state < rule.stateCount; }

// Adds every state reachable from the marked ones over arcs without a word.
void closeOverEmptyArcs(const RuleGraph& rule, std::vector<bool>* states) {
  bool grew = true;
  // Arcs may come in any order, so one pass is not enough: with 1->2 listed before 0->1, the first
  // pass marks 1 and the second marks 2. States are only ever added, so loops in the graph still
  // end.
  while (grew) {
    grew = false;
    for (const WordArc& arc : rule.arcs) {
      if (arc.word >= 0 || !validState(rule, arc.from) || !validState(rule, arc.to)) continue;
      const auto from = static_cast<std::size_t>(arc.from);
      const auto to = static_cast<std::size_t>(arc.to);
      if ((*states)[from] && !(*states)[to]) {
        (*states)[to] = true;
        grew = true;
      }
    }
  }
}

// The states that the words lead to from the rule's start; none when no path spells them.
std::vector<bool> statesAfterWords(const RuleGraph& rule, const std::vector<int>& words) {
  // An empty vector means no path. Otherwise the result has stateCount elements and final is a
  // valid index, which ruleAcceptsWords relies on.
  if (!validState(rule, rule.start) || !validState(rule, rule.final)) return {};
  std::vector<bool> current(static_cast<std::size_t>(rule.stateCount), false);
  current[static_cast<std::size_t>(rule.start)] = true;
  closeOverEmptyArcs(rule, &current);
  for (const int word : words) {
    // A fresh set for each word makes a repeated word cross one arc per occurrence.
    std::vector<bool> next(current.size(), false);
    bool any = false;
    for (const WordArc& arc : rule.arcs) {
      if (arc.word != word || !validState(rule, arc.from) || !validState(rule, arc.to)) continue;
      if (current[static_cast<std::size_t>(arc.from)]) {
        next[static_cast<std::size_t>(arc.to)] = true;
        any = true;
      }
    }
    if (!any) return {};
    closeOverEmptyArcs(rule, &next);
    current = std::move(next);
  }
  return current;
}

}  // namespace

bool ruleAcceptsWords(const RuleGraph& rule, const std::vector<int>& words) {
  const std::vector<bool> reached = statesAfterWords(rule, words);
  return !reached.empty() && reached[static_cast<std::size_t>(rule.final)];
}

bool ruleContinuesWords(const RuleGraph& rule, const std::vector<int>& words) {
  const std::vector<bool> reached = statesAfterWords(rule, words);
  if (reached.empty()) return false;
  // The set is already closed over wordless arcs, so a word arc leaving it directly is enough.
  // With the answers "one" and "one two", the word "one" is both accepted and continued.
  return std::any_of(rule.arcs.begin(), rule.arcs.end(), [&](const WordArc& arc) {
    return arc.word >= 0 && validState(rule, arc.from) && validState(rule, arc.to) &&
           reached[static_cast<std::size_t>(arc.from)];
  });
}

bool isWordList(const ContextGraph& context, const std::vector<bool>& active) {
  int label = -1;
  for (std::size_t r = 0; r < context.rules.size() && r < active.size(); ++r) {
    if (!active[r]) continue;
    const int own = context.rules[r].label;
    // An active rule with a negative label, or with a second label, rules out a list.
    if (own < 0 || (label >= 0 && own != label)) return false;
    label = own;
  }
  if (label < 0) return false;
  // Inactive rules count too: a single active rule labelled 3 passes when another rule of the
  // context has label 3.
  return std::count_if(context.rules.begin(), context.rules.end(),
                       [label](const RuleGraph& rule) { return rule.label == label; }) >= 2;
}

bool ruleCanBeSpoken(const RuleGraph& rule) {
  if (!validState(rule, rule.start) || !validState(rule, rule.final)) return false;
  // States reachable from the start, and whether a word was crossed on the way.
  const auto n = static_cast<std::size_t>(rule.stateCount);
  // A state can be in both sets, reached once with a word and once without. If only wordless arcs
  // lead to final, it is plain but not spoken, and the answer is false.
  std::vector<bool> plain(n, false);
  std::vector<bool> spoken(n, false);
  plain[static_cast<std::size_t>(rule.start)] = true;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const WordArc& arc : rule.arcs) {
      if (!validState(rule, arc.from) || !validState(rule, arc.to)) continue;
      const auto from = static_cast<std::size_t>(arc.from);
      const auto to = static_cast<std::size_t>(arc.to);
      const bool reachSpoken = spoken[from] || (plain[from] && arc.word >= 0);
      const bool reachPlain = plain[from] && arc.word < 0;
      if (reachSpoken && !spoken[to]) {
        spoken[to] = true;
        grew = true;
      }
      if (reachPlain && !plain[to]) {
        plain[to] = true;
        grew = true;
      }
    }
  }
  return spoken[static_cast<std::size_t>(rule.final)];
}

}  // namespace kiv::engine
