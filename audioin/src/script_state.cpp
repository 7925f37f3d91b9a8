#include "script_state.h"

namespace kiv::audioin::script {

State& state() {
  static State* s = new State;  // never destroyed: an input may still be read at exit
  return *s;
}

LhsAudioInStatus enterCall(int call) {
  if (call < 0 || call >= kCallCount) return LHS_AUDIOIN_OK;
  State& s = state();
  const std::lock_guard lock(s.mutex);
  ++s.calls[static_cast<std::size_t>(call)];
  CallFailure& failure = s.failures[static_cast<std::size_t>(call)];
  if (failure.times == 0) return LHS_AUDIOIN_OK;
  if (failure.times > 0) --failure.times;
  return failure.status;
}

}  // namespace kiv::audioin::script
