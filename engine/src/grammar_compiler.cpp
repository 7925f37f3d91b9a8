/*
 * Expands each start rule of a parsed grammar into a graph of word arcs between numbered states,
 * copying a referenced rule in wherever it is used. One builder serves all the start rules, so
 * they share one word list and one arc budget, while each gets its own graph. A body of plain
 * words also has its written text kept beside the graph. The first failure stops the work, and the
 * caller's output is replaced only after every start rule has succeeded.
 */
#include "grammar_compiler.h"

#include <map>
#include <unordered_map>

namespace kiv::engine {
namespace {

// Counted over all start rules together. A rule referenced twice costs its arcs twice, so nested
// reuse multiplies quickly.
constexpr std::size_t kMaxArcs = 200000;

class GraphBuilder {
 public:
  GraphBuilder(const BnfGrammar& grammar, const Pronouncer& pronounce, CompiledGrammar* out,
               std::string* error)
      : pronounce_(pronounce), out_(out), error_(error) {
    // Pointers into the grammar are kept, so it must outlive the builder. Of two rules with one
    // name the later wins.
    for (const BnfRule& rule : grammar.rules) rules_[rule.name] = &rule;
  }

  const BnfRule* rule(const std::string& name) const {
    auto found = rules_.find(name);
    return found == rules_.end() ? nullptr : found->second;
  }

  bool build(const BnfRule& top, RuleGraph* graph) {
    graph_ = graph;
    graph->stateCount = 2;
    graph->start = 0;
    graph->final = 1;
    // A rule without words keeps its label but no path leads to its end.
    if (top.body.type == BnfNode::Type::Sequence && top.body.children.empty()) return true;
    active_.clear();
    // The top rule counts as open too, so a reference leading back to it is caught as well as one
    // between inner rules.
    active_.push_back(top.name);
    return node(top.body, 0, 1);
  }

 private:
  bool fail(int line, const std::string& message) {
    *error_ = "line " + std::to_string(line) + ": " + message;
    return false;
  }

  bool arc(int from, int to, int word, int line) {
    if (++arcTotal_ > kMaxArcs) return fail(line, "the grammar expands to more than 200000 arcs");
    graph_->arcs.push_back(WordArc{from, to, word});
    return true;
  }

  int wordIndex(const std::string& text) {
    auto found = wordIndex_.find(text);
    if (found != wordIndex_.end()) return found->second;
    ContextWord word;
    word.text = text;
    // Asked once per distinct text; later uses, in other start rules too, share the index.
    word.pronunciations = pronounce_(text);
    out_->words.push_back(std::move(word));
    const int index = static_cast<int>(out_->words.size()) - 1;
    wordIndex_[text] = index;
    return index;
  }

  // Adds the paths of n between two states that already exist. Only a sequence makes new states;
  // alternatives and references reuse the same two ends.
  bool node(const BnfNode& n, int from, int to) {
    switch (n.type) {
      case BnfNode::Type::Word:
        return arc(from, to, wordIndex(n.text), n.line);
      case BnfNode::Type::Reference: {
        const BnfRule* target = rule(n.text);
        if (target == nullptr) return fail(n.line, "rule <" + n.text + "> is not defined");
        if (active_.size() >= 64) return fail(n.line, "rule references nested more than 64 deep");
        for (const std::string& open : active_) {
          if (open == n.text) return fail(n.line, "rule <" + n.text + "> refers to itself");
        }
        active_.push_back(n.text);
        const bool ok = node(target->body, from, to);
        active_.pop_back();
        return ok;
      }
      case BnfNode::Type::Sequence: {
        // Word -1 marks an arc without a word, so an empty sequence can still be passed through.
        if (n.children.empty()) return arc(from, to, -1, n.line);
        int state = from;
        for (std::size_t i = 0; i < n.children.size(); ++i) {
          // The last child must end in the state the caller gave. In a new graph, three words from
          // 0 to 1 run 0 to 2, 2 to 3, 3 to 1.
          const int next = i + 1 == n.children.size() ? to : graph_->stateCount++;
          if (!node(n.children[i], state, next)) return false;
          state = next;
        }
        return true;
      }
      case BnfNode::Type::Alternatives:
        for (const BnfNode& child : n.children) {
          if (!node(child, from, to)) return false;
        }
        return true;
      case BnfNode::Type::Optional:
        // The wordless arc is the way round the child, which must exist.
        return arc(from, to, -1, n.line) && node(n.children.front(), from, to);
    }
    return false;
  }

  const Pronouncer& pronounce_;
  CompiledGrammar* out_;
  std::string* error_;
  std::map<std::string, const BnfRule*> rules_;
  std::unordered_map<std::string, int> wordIndex_;
  std::vector<std::string> active_;
  RuleGraph* graph_ = nullptr;
  std::size_t arcTotal_ = 0;
};

// The words of a plain body as written. The first gap loses the one space that separates
// the body from the label, so the text starts as the words the writer put there.
bool writtenWords(const BnfNode& body, std::string* text) {
  if (body.type != BnfNode::Type::Sequence || body.children.empty()) return false;
  text->clear();
  for (std::size_t i = 0; i < body.children.size(); ++i) {
    // A first gap of two spaces leaves one leading space; an empty later gap still gives one
    // space, so words never run together.
    const BnfNode& word = body.children[i];
    if (word.type != BnfNode::Type::Word) return false;
    *text += i == 0 ? (word.gap.empty() ? std::string() : word.gap.substr(1))
                    : (word.gap.empty() ? " " : word.gap);
    *text += word.text;
  }
  return true;
}

}  // namespace

bool compileGrammar(const BnfGrammar& grammar, const Pronouncer& pronounce, CompiledGrammar* compiled,
                    std::string* error) {
  CompiledGrammar result;
  result.name = grammar.name;
  GraphBuilder builder(grammar, pronounce, &result, error);
  for (const std::string& name : grammar.start) {
    const BnfRule* rule = builder.rule(name);
    if (rule == nullptr) {
      *error = "line " + std::to_string(grammar.startLine) + ": '!start' names rule <" + name +
               ">, which is not defined";
      return false;
    }
    CompiledRule compiledRule;
    compiledRule.name = name;
    // A rule with hasLabel set must have at least one label argument, as back() needs one.
    compiledRule.label = rule->hasLabel ? rule->labelArguments.back() : name;
    if (!builder.build(*rule, &compiledRule.graph)) return false;
    compiledRule.plainWords = writtenWords(rule->body, &compiledRule.writtenText);
    result.rules.push_back(std::move(compiledRule));
  }
  *compiled = std::move(result);
  return true;
}

}  // namespace kiv::engine
