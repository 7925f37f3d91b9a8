#ifndef KIV_TEST_RECOGNITION_CONTEXT_H
#define KIV_TEST_RECOGNITION_CONTEXT_H

// Recognition contexts such as the engine hands its decoder, for the recogniser's tests and
// benchmarks: from plain phrases, or from a grammar file (parsed, each word pronounced by the
// Spanish rules the engine uses, and built into one context). The sample game's classroom
// word list (tests/sample_word_list writes it at build time) is the grammar file they use:
// every word and phrase of the three dialogs at once.

#include <string>
#include <vector>

#include "utterance_decoder.h"

namespace kiv::test {

// A context with one rule per phrase (ISO 8859-1, words separated by spaces), each word with
// the Spanish rules' pronunciations; words shared between phrases appear once.
engine::ContextGraph phraseContext(const std::vector<std::string>& phrases);

// The same with every rule under one label, as a classroom word list has them.
engine::ContextGraph wordListContext(const std::vector<std::string>& words);

struct GrammarContext {
  engine::ContextGraph graph;
  std::vector<std::string> ruleTexts;  // each rule's words as written (ISO 8859-1)
};

// False with a message when the file cannot be read or is not a grammar.
bool grammarContextFromFile(const std::string& path, GrammarContext* context, std::string* error);

// The sample game's word-list grammar written by the build.
std::string sampleWordListPath();

}  // namespace kiv::test

#endif
