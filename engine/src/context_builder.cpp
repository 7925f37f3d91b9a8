/*
 * Merges compiled grammars into one ContextData and switches its rules on by label. buildContext
 * renumbers each grammar's words into one shared list, rewrites the arcs to match and appends the
 * rules in order. The per-rule vectors grow in step, so one index means the same rule in all of
 * them; activeRulesFor relies on this for its flags.
 */
#include "context_builder.h"

#include <algorithm>
#include <map>
#include <set>

#include "text_codec.h"

namespace kiv::engine {

std::shared_ptr<ContextData> buildContext(const std::vector<const CompiledGrammar*>& grammars) {
  auto data = std::make_shared<ContextData>();
  std::map<std::string, int> wordIndex;
  std::map<std::string, int> labelIndex;  // a context holds a label for each answer: tens of thousands
  for (const CompiledGrammar* grammar : grammars) {
    // Old word index to shared index; -1 marks a word without pronunciation. If the first grammar
    // has "a", "b" and the second "b", "c", the second's remap is 1, 2. For a repeated word the
    // first grammar's entry stays.
    std::vector<int> remap(grammar->words.size(), -1);
    for (std::size_t i = 0; i < grammar->words.size(); ++i) {
      const ContextWord& word = grammar->words[i];
      if (word.pronunciations.empty()) continue;
      auto found = wordIndex.find(word.text);
      if (found == wordIndex.end()) {
        data->graph.words.push_back(word);
        found = wordIndex.emplace(word.text, static_cast<int>(data->graph.words.size()) - 1).first;
      }
      remap[i] = found->second;
    }
    for (const CompiledRule& rule : grammar->rules) {
      RuleGraph graph;
      graph.stateCount = rule.graph.stateCount;
      graph.start = rule.graph.start;
      graph.final = rule.graph.final;
      for (const WordArc& arc : rule.graph.arcs) {
        // Arcs with a negative word carry no word and are kept. State numbers stay as they are
        // even when arcs go.
        if (arc.word >= 0 && remap[static_cast<std::size_t>(arc.word)] < 0) continue;
        graph.arcs.push_back(
            WordArc{arc.from, arc.to, arc.word >= 0 ? remap[static_cast<std::size_t>(arc.word)] : -1});
      }
      const auto words = std::count_if(graph.arcs.begin(), graph.arcs.end(),
                                       [](const WordArc& arc) { return arc.word >= 0; });
      data->ruleWords.push_back(rule.plainWords ? static_cast<int>(words) : -1);
      data->graph.rules.push_back(std::move(graph));
      data->ruleLabels.push_back(rule.label);
      data->ruleTexts.push_back(rule.writtenText);
      data->rulePlain.push_back(rule.plainWords);

      // A known label keeps its first number: labels A, B, A give 0, 1, 0.
      const auto [label, added] = labelIndex.emplace(rule.label, static_cast<int>(data->labels.size()));
      if (added) data->labels.push_back(rule.label);
      data->graph.rules.back().label = label->second;
    }
  }
  return data;
}

// Rules sharing a label are switched together; an empty list leaves all rules off.
std::vector<bool> activeRulesFor(const ContextData& context,
                                 const std::vector<std::pair<int, std::u16string>>& labels) {
  std::set<std::u16string> requested;
  for (const auto& [flag, text] : labels) {
    if (flag == 0) requested.insert(text);
  }
  std::vector<bool> active(context.ruleLabels.size(), false);
  for (std::size_t i = 0; i < active.size(); ++i)
    active[i] = requested.count(widenLatin1(context.ruleLabels[i])) != 0;
  return active;
}

}  // namespace kiv::engine
