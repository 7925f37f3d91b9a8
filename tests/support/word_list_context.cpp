/*
 * Turns a grammar file into a recognition context: the bytes are parsed, compiled with the "es"
 * pronunciations and built into a graph with its rule texts. A failure at any checked stage
 * returns false before the context is touched, so it keeps its earlier contents.
 */
#include "word_list_context.h"

#include <fstream>
#include <iterator>

#include "bnf_parser.h"
#include "context_builder.h"
#include "grammar_compiler.h"
#include "recogniser_backend.h"

namespace kiv::test {

bool grammarContextFromFile(const std::string& path, GrammarContext* context, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened is caught here, before the check for empty contents.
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
  context->graph = data->graph;
  context->ruleTexts = data->ruleTexts;
  return true;
}

std::string sampleWordListPath() { return KIV_SAMPLE_WORD_LIST; }

}  // namespace kiv::test
