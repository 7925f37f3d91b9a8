// Any bytes as the UTF-16 text of a grammar, through the parser and the compiler.
#include <cstddef>
#include <cstdint>

#include "bnf_parser.h"
#include "grammar_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kiv::engine::BnfGrammar parsed;
  std::string error;
  if (!kiv::engine::parseBnf(data, size, &parsed, &error)) {
    if (error.empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  kiv::engine::CompiledGrammar compiled;
  const auto pronounce = [](const std::string& word) {
    return std::vector<std::string>{word.empty() ? "" : "AH"};
  };
  if (!kiv::engine::compileGrammar(parsed, pronounce, &compiled, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Every arc stays inside its graph and names a word of the grammar or none.
  if (compiled.rules.size() != parsed.start.size()) __builtin_trap();
  for (const auto& rule : compiled.rules) {
    for (const auto& arc : rule.graph.arcs) {
      if (arc.from < 0 || arc.to < 0 || arc.from >= rule.graph.stateCount ||
          arc.to >= rule.graph.stateCount) {
        __builtin_trap();
      }
      if (arc.word < -1 || arc.word >= static_cast<int>(compiled.words.size())) __builtin_trap();
    }
  }
  return 0;
}
