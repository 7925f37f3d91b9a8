#ifndef KIV_AUDIOIN_SCRIPT_STATE_H
#define KIV_AUDIOIN_SCRIPT_STATE_H

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_file_reader.h"
#include "lhs/kiv_audioin_script.h"

// The process-wide script of tests: the queue that the scripted source reads, and the call
// failures and counts that the calls layer consults for every source.
namespace kiv::audioin::script {

constexpr int kCallCount = KIV_AUDIOIN_CALL_ERROR_GET_STRING + 1;

struct Step {
  enum class Kind { Samples, Silence, File, AudioStatus, Failure };
  Kind kind = Kind::Samples;
  std::vector<std::int16_t> samples;  // Samples: what is left of them, from `position`
  std::size_t position = 0;
  std::uint64_t remaining = 0;              // Silence, bounded File: samples left
  bool bounded = false;                     // File: only `remaining` samples of it
  std::string path;                         // File
  std::unique_ptr<AudioFileReader> reader;  // File, once reached
  std::int32_t value = 0;                   // AudioStatus, Failure
};

struct CallFailure {
  LhsAudioInStatus status = LHS_AUDIOIN_OK;
  std::int32_t times = 0;  // negative: until reset
};

struct State {
  std::mutex mutex;
  std::condition_variable changed;  // a step was queued or consumed, or a reader must wake
  std::deque<Step> queue;
  std::array<CallFailure, kCallCount> failures{};
  std::array<std::uint32_t, kCallCount> calls{};
  std::uint64_t delivered = 0;
};

State& state();

// Counts a call of `call` and returns the failure armed for it (using one up), or 0.
LhsAudioInStatus enterCall(int call);

}  // namespace kiv::audioin::script

namespace kiv::audioin {
// The state of the open input, as kivAudioInScriptInputState reports it.
std::int32_t inputState();
}  // namespace kiv::audioin

#endif
