#ifndef KIV_ENGINE_RULE_GRAPH_PATHS_H
#define KIV_ENGINE_RULE_GRAPH_PATHS_H

// Questions about the paths of a rule's word graph, independent of any recogniser.

#include <vector>

#include "utterance_decoder.h"

namespace kiv::engine {

// True when some path from the rule's start to its final state spells exactly these words
// (indices into the context's words). Arcs without a word are taken freely.
bool ruleAcceptsWords(const RuleGraph& rule, const std::vector<int>& words);

// True when some path from the rule's start spells these words and goes on with at least
// one more word: what was said so far may be the start of this longer answer.
bool ruleContinuesWords(const RuleGraph& rule, const std::vector<int>& words);

// True when the active rules are one word list: they all carry one label that at least two
// rules of the context share (a classroom list), whatever their number.
bool isWordList(const ContextGraph& context, const std::vector<bool>& active);

// True when the rule has at least one path from start to final that carries a word.
bool ruleCanBeSpoken(const RuleGraph& rule);

}  // namespace kiv::engine

#endif
