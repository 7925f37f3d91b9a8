#ifndef KIV_ENGINE_CONTEXT_BUILDER_H
#define KIV_ENGINE_CONTEXT_BUILDER_H

// One recognition context over several compiled grammars: their rules in order, one word
// list shared by all, and the distinct labels.

#include <memory>
#include <vector>

#include "engine_objects.h"

namespace kiv::engine {

// Words without a pronunciation cannot be heard: they and the arcs that carry them are left
// out, so a rule that needs one on every path can never be recognised.
std::shared_ptr<ContextData> buildContext(const std::vector<const CompiledGrammar*>& grammars);

// One flag per rule: true for the rules whose label is requested (flag 0) in the list.
std::vector<bool> activeRulesFor(const ContextData& context,
                                 const std::vector<std::pair<int, std::u16string>>& labels);

}  // namespace kiv::engine

#endif
