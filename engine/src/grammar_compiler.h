#ifndef KIV_ENGINE_GRAMMAR_COMPILER_H
#define KIV_ENGINE_GRAMMAR_COMPILER_H

// Turns a parsed grammar into word graphs, one per rule of its "!start" line, with each
// word's pronunciations from the lexicon.

#include <functional>
#include <string>
#include <vector>

#include "bnf_parser.h"
#include "utterance_decoder.h"

namespace kiv::engine {

struct CompiledRule {
  std::string name;
  std::string label;  // the last argument of its !label, or the rule's name without one
  RuleGraph graph;    // word indices into CompiledGrammar::words
  // For a body of plain words (as the grammar writers make them), the text of the words as
  // written, spaces between them kept: what a result of this rule reads. Empty otherwise.
  std::string writtenText;
  bool plainWords = false;
};

struct CompiledGrammar {
  std::string name;
  std::vector<ContextWord> words;
  std::vector<CompiledRule> rules;
};

using Pronouncer = std::function<std::vector<std::string>(const std::string& word)>;

// False with "line N: ..." when a start rule or a reference names no rule, a rule refers to
// itself, or the graphs would grow past the engine's limits.
bool compileGrammar(const BnfGrammar& grammar, const Pronouncer& pronounce, CompiledGrammar* compiled,
                    std::string* error);

}  // namespace kiv::engine

#endif
