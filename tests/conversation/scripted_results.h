#ifndef KIV_TESTS_CONVERSATION_SCRIPTED_RESULTS_H
#define KIV_TESTS_CONVERSATION_SCRIPTED_RESULTS_H

// Results "heard" through the scripted engine: queued there, delivered by the real
// recognition loop on its thread and stored by the voice controller.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "asr/scripted_session.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"

namespace kiv::test {

// Queues one n-best result (texts with their confidences, best first) and waits until the
// loop has stored it.
// wordScores[i], when given, are entry i's word scores.
inline void sayThroughScript(const std::vector<std::pair<std::string, int>>& entries,
                             const std::vector<std::vector<std::int32_t>>& wordScores = {}) {
  std::vector<const char*> texts;
  std::vector<std::uint32_t> confidences;
  for (const auto& [text, confidence] : entries) {
    texts.push_back(text.c_str());
    confidences.push_back(static_cast<std::uint32_t>(confidence));
  }
  const std::uint32_t before = kivEngineScriptCallCount("lhs_asrResClose");
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, static_cast<std::uint32_t>(entries.size()), texts.data(),
                            confidences.data());
  for (std::size_t i = 0; i < wordScores.size(); ++i) {
    kivEngineScriptSetWordScores(static_cast<std::uint32_t>(i),
                                 static_cast<std::uint32_t>(wordScores[i].size()), wordScores[i].data());
  }
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
  waitFor([before] { return kivEngineScriptCallCount("lhs_asrResClose") > before; }, "the result event");
  waitFor([] { return kiv::state().voiceRecognition->getResultCount() > 0; }, "the stored result");
}

}  // namespace kiv::test

#endif
