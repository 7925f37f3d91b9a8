/*
 * Holds one process-wide script that the extern "C" functions fill and read, and that the engine
 * side consumes. Steps, results and conditions are queues taken from the front, while failures and
 * the energy level stay in force until a reset. In the other direction, enter and the record
 * functions leave counts and logs to be read back. One mutex guards all of it and is not
 * recursive, so no function here may call another that locks while holding it.
 */
#include "script.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>

#include "lhs/kiv_engine_script.h"
#include "status.h"

namespace kiv::engine {

// The table is indexed by the enum value, so the names must stand in the order of Call. The names
// are string literals, so a returned pointer remains valid after the script's lock is released or
// the script is reset.
const char* callName(Call call) {
  static const char* const kNames[] = {
#define KIV_ENGINE_CALL_NAME(name) #name,
      KIV_ENGINE_CALLS(KIV_ENGINE_CALL_NAME)
#undef KIV_ENGINE_CALL_NAME
  };
  const auto index = static_cast<std::size_t>(call);
  return index < static_cast<std::size_t>(Call::Count) ? kNames[index] : "";
}

namespace script {
namespace {

constexpr std::size_t kCallCount = static_cast<std::size_t>(Call::Count);
// Limits the call log, the parameter lists and the activations, each on its own. Entries past it
// are dropped, but the call counts go on.
constexpr std::size_t kMaxLog = 65536;

// nth counts calls from 1; 0 matches every call.
struct Failure {
  std::uint32_t nth = 0;
  LhsStatus status = LHS_E_SCRIPTED;
};

struct ParamList {
  Call call = Call::Count;
  std::vector<LhsParam> params;
};

struct State {
  std::mutex lock;
  std::array<std::uint32_t, kCallCount> counts{};
  std::array<std::vector<Failure>, kCallCount> failures;
  std::vector<Call> log;
  std::vector<ParamList> paramLists;
  std::vector<std::vector<std::pair<std::int32_t, std::string>>> activations;
  std::deque<AdvanceStep> steps;
  std::deque<ScriptedResult> results;
  std::deque<std::int32_t> conditions;
  bool energySet = false;
  std::int32_t energy = 0;
};

// The first use creates the state, and C++ makes that happen once even when threads race for it.
State& state() {
  static auto* s = new State;  // left alive at exit, like the engine's own tables
  return *s;
}

// Leaves the output untouched when the name is null or unknown. It reads only the fixed name
// table, so callers run it before taking the lock.
bool callByName(const char* name, Call* call) {
  if (name == nullptr) return false;
  for (std::size_t i = 0; i < kCallCount; ++i) {
    if (std::strcmp(callName(static_cast<Call>(i)), name) == 0) {
      *call = static_cast<Call>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

LhsStatus enter(Call call) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  const auto index = static_cast<std::size_t>(call);
  // Counted before the check, so the first call is number 1. The number runs from the last reset,
  // not from when a failure was set: a failure for call 2 that is set after three calls has
  // already been passed.
  const std::uint32_t number = ++s.counts[index];
  if (s.log.size() < kMaxLog) s.log.push_back(call);
  // The first match in the order of setting wins, and it is not removed. fail takes its own lock
  // while this one is held, which cannot deadlock as long as fail never enters the script.
  for (const Failure& failure : s.failures[index]) {
    if (failure.nth == 0 || failure.nth == number) {
      return fail(failure.status, std::string("scripted failure of ") + callName(call) + " (call " +
                                      std::to_string(number) + ")");
    }
  }
  return LHS_OK;
}

void recordParamList(Call call, const LhsParam* params, std::uint32_t count) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.paramLists.size() >= kMaxLog) return;
  ParamList list;
  list.call = call;
  // Null params still leave an entry, with an empty list, so the call shows in the record.
  if (params != nullptr) list.params.assign(params, params + count);
  s.paramLists.push_back(std::move(list));
}

void recordActivation(const std::vector<std::pair<std::int32_t, std::string>>& labels) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.activations.size() < kMaxLog) s.activations.push_back(labels);
}

// When the queue is empty, the step is left as the caller had it.
bool popStep(AdvanceStep* step) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.steps.empty()) return false;
  *step = s.steps.front();
  s.steps.pop_front();
  return true;
}

ScriptedResult popResult() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.results.empty()) return ScriptedResult{};
  // Moved out first, because pop_front destroys the element.
  ScriptedResult result = std::move(s.results.front());
  s.results.pop_front();
  return result;
}

bool popAbnormCondition(std::int32_t* condition) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.conditions.empty()) return false;
  *condition = s.conditions.front();
  s.conditions.pop_front();
  return true;
}

bool energyOverride(std::int32_t* level) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // A separate flag is needed because 0 is a level that can be set. Reading does not use the level
  // up.
  if (!s.energySet) return false;
  *level = s.energy;
  return true;
}

}  // namespace script
}  // namespace kiv::engine

using kiv::engine::Call;
using kiv::engine::script::state;

extern "C" {

// Clearing the counts also restarts the numbering that failures are matched against.
void kivEngineScriptReset(void) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.counts.fill(0);
  for (auto& failures : s.failures) failures.clear();
  s.log.clear();
  s.paramLists.clear();
  s.activations.clear();
  s.steps.clear();
  s.results.clear();
  s.conditions.clear();
  s.energySet = false;
  s.energy = 0;
}

void kivEngineScriptPushAdvance(uint32_t events, int32_t stopped, int32_t needData) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.steps.push_back(kiv::engine::script::AdvanceStep{events, stopped, needData});
}

void kivEngineScriptPushResult(int32_t type, uint32_t count, const char* const* texts,
                               const uint32_t* confidences) {
  // Built before the lock is taken, so the strings are copied without holding up other threads. A
  // null text becomes an empty string, and null confidences leave 0.
  kiv::engine::script::ScriptedResult result;
  result.type = type;
  for (uint32_t i = 0; i < count; ++i) {
    kiv::engine::script::ScriptedEntry entry;
    if (texts != nullptr && texts[i] != nullptr) entry.text = texts[i];
    if (confidences != nullptr) entry.confidence = confidences[i];
    result.entries.push_back(std::move(entry));
  }
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.results.push_back(std::move(result));
}

void kivEngineScriptSetWordScores(uint32_t index, uint32_t count, const int32_t* scores) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Applies to the result pushed last, so call it after the push and before the engine takes that
  // result. With no such result or entry it does nothing.
  if (s.results.empty() || index >= s.results.back().entries.size()) return;
  std::vector<std::int32_t>& words = s.results.back().entries[index].wordScores;
  words.clear();
  if (scores != nullptr) words.assign(scores, scores + count);
}

void kivEngineScriptPushAbnormCondition(int32_t condition) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.conditions.push_back(condition);
}

void kivEngineScriptSetEnergyLevel(int32_t level) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.energySet = true;
  s.energy = level;
}

// Failures add up for a function: setting 2 and then 4 fails both of those calls. An unknown name
// gives -1 and changes nothing.
int kivEngineScriptFailCall(const char* function, uint32_t nth, LhsStatus status) {
  Call call = Call::Count;
  if (!kiv::engine::script::callByName(function, &call)) return -1;
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failures[static_cast<std::size_t>(call)].push_back(kiv::engine::script::Failure{nth, status});
  return 0;
}

uint32_t kivEngineScriptCallCount(const char* function) {
  Call call = Call::Count;
  if (!kiv::engine::script::callByName(function, &call)) return 0;
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.counts[static_cast<std::size_t>(call)];
}

uint32_t kivEngineScriptCallLogSize(void) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<uint32_t>(s.log.size());
}

const char* kivEngineScriptCallLogEntry(uint32_t index) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return index < s.log.size() ? kiv::engine::callName(s.log[index]) : nullptr;
}

uint32_t kivEngineScriptParamListCount(void) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<uint32_t>(s.paramLists.size());
}

int kivEngineScriptGetParamList(uint32_t index, const char** function, LhsParam* params, uint32_t capacity,
                                uint32_t* count) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (index >= s.paramLists.size()) return -1;
  const auto& list = s.paramLists[index];
  if (function != nullptr) *function = kiv::engine::callName(list.call);
  // Reports the full length even when fewer are copied: with five parameters and a capacity of 3,
  // three are copied and the count is 5. Passing null params therefore asks for the size alone.
  if (count != nullptr) *count = static_cast<uint32_t>(list.params.size());
  for (uint32_t i = 0; params != nullptr && i < capacity && i < list.params.size(); ++i)
    params[i] = list.params[i];
  return 0;
}

uint32_t kivEngineScriptActivationCount(void) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<uint32_t>(s.activations.size());
}

uint32_t kivEngineScriptActivationSize(uint32_t index) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // An index past the end and an activation without labels both give 0; the activation count tells
  // them apart.
  return index < s.activations.size() ? static_cast<uint32_t>(s.activations[index].size()) : 0;
}

int kivEngineScriptGetActivationEntry(uint32_t index, uint32_t entry, int32_t* flag, char* text,
                                      uint32_t textSize) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (index >= s.activations.size() || entry >= s.activations[index].size()) return -1;
  const auto& item = s.activations[index][entry];
  if (flag != nullptr) *flag = item.first;
  // The size check comes first because textSize - 1 would wrap around at 0. Longer text is cut
  // without an error: "hello" with a size of 4 gives "hel" and the terminator.
  if (text != nullptr && textSize > 0) {
    const std::size_t n = std::min<std::size_t>(item.second.size(), textSize - 1);
    std::memcpy(text, item.second.data(), n);
    text[n] = '\0';
  }
  return 0;
}

}  // extern "C"
