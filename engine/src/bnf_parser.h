#ifndef KIV_ENGINE_BNF_PARSER_H
#define KIV_ENGINE_BNF_PARSER_H

// Reads the "#BNF+EM V1.0" grammar notation: the header line, "!grammar", "!language",
// "!start" with its rule references, and rules "<name>: !label("a", "b") words;" whose
// bodies may also hold alternatives "|", optional parts "[ ]", groups "( )" and references
// to other rules "<name>". "//" and "/* */" comments are allowed.

#include <cstddef>
#include <string>
#include <vector>

namespace kiv::engine {

struct BnfNode {
  enum class Type { Word, Reference, Sequence, Alternatives, Optional };
  Type type = Type::Sequence;
  std::string text;  // the word (ISO 8859-1) or the referenced rule's name
  std::string gap;   // a word's spaces before it, as written (one space when a line end or comment)
  int line = 0;
  std::vector<BnfNode> children;
};

struct BnfRule {
  std::string name;
  bool hasLabel = false;
  std::vector<std::string> labelArguments;
  BnfNode body;  // a Sequence; empty when the rule has no words
  int line = 0;
};

struct BnfGrammar {
  std::string name;
  std::string language;
  std::vector<std::string> start;  // rule names, in order
  int startLine = 0;
  std::vector<BnfRule> rules;
};

// Parses UTF-16LE text (a byte-order mark is allowed). False with "line N: expected ..." in
// error when the text is malformed.
bool parseBnf(const void* bytes, std::size_t size, BnfGrammar* grammar, std::string* error);

}  // namespace kiv::engine

#endif
