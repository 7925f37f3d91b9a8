#ifndef KIV_ENGINE_SCRIPT_STATE_H
#define KIV_ENGINE_SCRIPT_STATE_H

// The engine's side of kiv_engine_script.h: every lhs_ call enters here first, so that a
// test can count it and make it fail; the scripted backend takes its steps from here.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_calls.h"
#include "lhs/lhs_engine.h"

namespace kiv::engine::script {

// Counts and logs the call; returns the status it was told to fail with, or LHS_OK.
LhsStatus enter(Call call);

void recordParamList(Call call, const LhsParam* params, std::uint32_t count);
void recordActivation(const std::vector<std::pair<std::int32_t, std::string>>& labels);

struct AdvanceStep {
  std::uint32_t events = 0;
  std::int32_t stopped = 0;
  std::int32_t needData = 0;
};
bool popStep(AdvanceStep* step);

struct ScriptedEntry {
  std::string text;
  std::uint32_t confidence = 0;
  std::vector<std::int32_t> wordScores;
};
struct ScriptedResult {
  std::int32_t type = LHS_RESULT_DOUBTFUL;
  std::vector<ScriptedEntry> entries;
};
// The next queued result, or an empty one.
ScriptedResult popResult();

bool popAbnormCondition(std::int32_t* condition);
bool energyOverride(std::int32_t* level);

}  // namespace kiv::engine::script

#endif
