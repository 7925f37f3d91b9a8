// The kivAudioInScript... functions by which tests drive the scripted source.
#include <chrono>
#include <cstdint>
#include <mutex>

#include "audio_file_reader.h"
#include "lhs/kiv_audioin_script.h"
#include "script_state.h"

using kiv::audioin::script::State;
using kiv::audioin::script::state;
using kiv::audioin::script::Step;

namespace {

// Every queued step passes through here. The lock is released before the notification, so a woken
// thread can take the mutex at once.
void queue(Step step) {
  State& s = state();
  {
    const std::lock_guard lock(s.mutex);
    s.queue.push_back(std::move(step));
  }
  s.changed.notify_all();
}

}  // namespace

extern "C" {

// Queue, planned failures, call counts and delivered total are cleared under one lock, so no other
// holder of it sees a half-reset script. The notification lets a thread waiting for an empty queue
// return.
void kivAudioInScriptReset(void) {
  State& s = state();
  {
    const std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.failures = {};
    s.calls = {};
    s.delivered = 0;
  }
  s.changed.notify_all();
}

void kivAudioInScriptFailCall(int32_t call, LhsAudioInStatus status, int32_t times) {
  if (call < 0 || call >= kiv::audioin::script::kCallCount) return;
  State& s = state();
  const std::lock_guard lock(s.mutex);
  // Replaces any earlier plan for this call. An OK status cancels it: whatever `times` says, the
  // stored count is 0.
  s.failures[static_cast<std::size_t>(call)] = {status, status == LHS_AUDIOIN_OK ? 0 : times};
}

void kivAudioInScriptQueueSamples(const int16_t* samples, uint32_t count) {
  if (samples == nullptr || count == 0) return;
  try {
    Step step;
    step.kind = Step::Kind::Samples;
    // The samples are copied, so the caller may reuse its buffer once this returns.
    step.samples.assign(samples, samples + count);
    queue(std::move(step));
  } catch (...) {
  }
}

void kivAudioInScriptQueueSilence(uint32_t count) {
  if (count == 0) return;
  try {
    Step step;
    step.kind = Step::Kind::Silence;
    // Silence is kept as a count, so a long stretch needs no sample memory.
    step.remaining = count;
    queue(std::move(step));
  } catch (...) {
  }
}

LhsAudioInStatus kivAudioInScriptQueueFile(const char* path, uint32_t maxSamples) {
  if (path == nullptr) return LHS_AUDIOIN_E_NULL_ARGUMENT;
  try {
    // Read now to fail early; decoded again at the opened rate once it is reached.
    kiv::audioin::AudioFileReader check;
    // The rate given here serves only this check; the step stores the path, not decoded audio, so
    // the file must still be there when the step is reached.
    const LhsAudioInStatus status = check.open(path, 16000);
    if (status != LHS_AUDIOIN_OK) return status;
    Step step;
    step.kind = Step::Kind::File;
    step.path = path;
    // A maxSamples of 0 means no limit, so `remaining` counts only when `bounded` is set.
    step.bounded = maxSamples != 0;
    step.remaining = maxSamples;
    queue(std::move(step));
    return LHS_AUDIOIN_OK;
  } catch (...) {
    return LHS_AUDIOIN_E_GENERIC;
  }
}

void kivAudioInScriptQueueAudioStatus(int32_t audioStatus) {
  try {
    Step step;
    step.kind = Step::Kind::AudioStatus;
    step.value = audioStatus;
    queue(std::move(step));
  } catch (...) {
  }
}

void kivAudioInScriptQueueFailure(LhsAudioInStatus status) {
  try {
    Step step;
    step.kind = Step::Kind::Failure;
    // The failure takes its turn among the queued steps, unlike kivAudioInScriptFailCall, which is
    // tied to a call number.
    step.value = status;
    queue(std::move(step));
  } catch (...) {
  }
}

uint32_t kivAudioInScriptPending(void) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  // Counts steps, not samples: one queued block of 1600 samples is 1.
  return static_cast<uint32_t>(s.queue.size());
}

int32_t kivAudioInScriptWaitUntilConsumed(uint32_t timeoutMilliseconds) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  // Returns 1 at once if the queue is already empty, and 0 if steps remain when the time is up.
  // The predicate is checked under the lock, so spurious wakeups do not end the wait.
  return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                            [&] { return s.queue.empty(); })
             ? 1
             : 0;
}

uint32_t kivAudioInScriptCallCount(int32_t call) {
  // A number out of range gives 0, the same answer as for a call with no count yet.
  if (call < 0 || call >= kiv::audioin::script::kCallCount) return 0;
  State& s = state();
  const std::lock_guard lock(s.mutex);
  return s.calls[static_cast<std::size_t>(call)];
}

int32_t kivAudioInScriptInputState(void) { return kiv::audioin::inputState(); }

uint64_t kivAudioInScriptSamplesDelivered(void) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  return s.delivered;
}

}  // extern "C"
