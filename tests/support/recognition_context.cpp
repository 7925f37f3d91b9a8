/*
 * Builds recognition contexts in two ways: straight from phrases, each becoming a linear chain of
 * word arcs, or from a grammar file that is parsed, compiled with Spanish pronunciations and built
 * into one graph. Both ways end in the same graph type; the file also yields the text of its
 * rules.
 */
#include "recognition_context.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "bnf_parser.h"
#include "context_builder.h"
#include "g2p_spanish.h"
#include "grammar_compiler.h"
#include "recogniser_backend.h"

namespace kiv::test {

engine::ContextGraph phraseContext(const std::vector<std::string>& phrases) {
  engine::ContextGraph context;
  std::map<std::string, int> index;
  for (const std::string& phrase : phrases) {
    engine::RuleGraph rule;
    std::istringstream words(phrase);
    std::string word;
    int state = 0;
    while (words >> word) {
      // Arcs name a word by its position in context.words. As the first phrase, "el pan y el vino"
      // adds four words; its five arcs carry 0, 1, 2, 0, 3, and the rule has six states, the last
      // one final.
      auto found = index.find(word);
      if (found == index.end()) {
        found = index.emplace(word, static_cast<int>(context.words.size())).first;
        context.words.push_back({word, engine::spanishPronunciations(word, 4)});
      }
      rule.arcs.push_back({state, state + 1, found->second});
      ++state;
    }
    rule.stateCount = state + 1;
    rule.start = 0;
    rule.final = state;
    context.rules.push_back(rule);
  }
  return context;
}

engine::ContextGraph wordListContext(const std::vector<std::string>& words) {
  engine::ContextGraph context = phraseContext(words);
  for (engine::RuleGraph& rule : context.rules) rule.label = 0;
  return context;
}

bool grammarContextFromFile(const std::string& path, GrammarContext* context, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened shows here; an empty one passes and is caught by the next
  // test.
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  if (bytes.empty()) {
    *error = "no grammar in " + path;
    return false;
  }
  engine::BnfGrammar parsed;
  if (!engine::parseBnf(bytes.data(), bytes.size(), &parsed, error)) return false;
  engine::CompiledGrammar compiled;
  const engine::Pronouncer pronounce = [](const std::string& word) {
    return engine::pronounceWord("es", word);
  };
  if (!engine::compileGrammar(parsed, pronounce, &compiled, error)) return false;
  const auto data = engine::buildContext({&compiled});
  // The caller's context is written only after parsing and compiling have both succeeded.
  context->graph = data->graph;
  context->ruleTexts = data->ruleTexts;
  return true;
}

std::string sampleWordListPath() { return KIV_SAMPLE_WORD_LIST; }

}  // namespace kiv::test
