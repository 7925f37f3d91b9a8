// The six lhs_audioin... calls: one open input per process, its source chosen by
// KIV_AUDIO_IN when it is opened.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "capture_source.h"
#include "error_text.h"
#include "file_source.h"
#include "lhs/kiv_audioin_script.h"
#include "lhs/lhs_audioin.h"
#include "script_source.h"
#include "script_state.h"
#include "source_config.h"
#include "spool_source.h"

namespace kiv::audioin {
namespace {

// Both limits are inclusive. The check against them also rules out negative rates before open
// casts the rate to unsigned. The error text in open spells the numbers out, so change them
// together.
constexpr std::int32_t kLowestRate = 8000;
constexpr std::int32_t kHighestRate = 192000;

// The state of one opened input. `started` is read and written under g_calls, while `source` is
// used for reading, and cleared, under `reading`.
struct Input {
  LhsAudioInHandle handle = 0;
  bool started = false;
  std::unique_ptr<Source> source;
  std::mutex reading;  // held by GetSamples while it waits; Close takes it to know no read is left
};

// Open, Start, Stop and Close are serialised by this lock, and only they change g_input;
// GetSamples holds it just long enough to find the input, so that Stop and Close from another
// thread can wake it.
std::mutex g_calls;
// Shared, so that a reader that has already found the input keeps it and its mutex alive even when
// close drops this reference.
std::shared_ptr<Input> g_input;
LhsAudioInHandle g_lastHandle = 0;

LhsAudioInStatus makeSource(const SourceConfig& config, std::int32_t device, std::uint32_t rate,
                            std::unique_ptr<Source>& made) {
  switch (config.kind) {
    case SourceConfig::Kind::Capture: {
      auto source = std::make_unique<CaptureSource>();
      const LhsAudioInStatus status = source->open(device, config.path, rate);
      if (status != LHS_AUDIOIN_OK) return status;
      made = std::move(source);
      return LHS_AUDIOIN_OK;
    }
    case SourceConfig::Kind::File: {
      auto source = std::make_unique<FileSource>(rate, config.speed);
      const LhsAudioInStatus status = source->open(config.path);
      if (status != LHS_AUDIOIN_OK) return status;
      made = std::move(source);
      return LHS_AUDIOIN_OK;
    }
    case SourceConfig::Kind::Spool: {
      auto source = std::make_unique<SpoolSource>(rate, config.speed);
      const LhsAudioInStatus status = source->open(config.path);
      if (status != LHS_AUDIOIN_OK) return status;
      made = std::move(source);
      return LHS_AUDIOIN_OK;
    }
    case SourceConfig::Kind::Script:
      made = std::make_unique<ScriptSource>(rate, config.speed);
      return LHS_AUDIOIN_OK;
  }
  return fail(LHS_AUDIOIN_E_SOURCE, "Unknown audio source");
}

LhsAudioInStatus invalidHandle(LhsAudioInHandle handle) {
  return fail(LHS_AUDIOIN_E_INVALID_HANDLE,
              "Invalid audio input handle " + std::to_string(handle) + " (not the handle of the open input)");
}

// The open input of this handle, or null; under g_calls.
std::shared_ptr<Input> find(LhsAudioInHandle handle) {
  // Handle 0 never matches, since it stands for no input. A handle kept from an earlier input
  // fails the comparison once a new one is open, because each successful open takes the next
  // number.
  return g_input != nullptr && handle != 0 && g_input->handle == handle ? g_input : nullptr;
}

// Publishes the new input in g_input only as the last step, after everything that can fail. An
// open that fails or throws therefore leaves no input behind, and the caller's handle stays 0.
LhsAudioInStatus open(std::int32_t device, std::int32_t frequency, LhsAudioInHandle* handle) {
  if (handle == nullptr)
    return fail(LHS_AUDIOIN_E_NULL_ARGUMENT, "lhs_audioinOpen was given no handle to fill");
  *handle = 0;
  const std::lock_guard lock(g_calls);
  if (g_input != nullptr) {
    return fail(LHS_AUDIOIN_E_BUSY, "An audio input is already open (handle " +
                                        std::to_string(g_input->handle) +
                                        "); only one may be open at a time");
  }
  if (frequency < kLowestRate || frequency > kHighestRate) {
    return fail(LHS_AUDIOIN_E_RATE, "The sampling rate " + std::to_string(frequency) +
                                        " Hz is not supported (8000 to 192000 Hz)");
  }
  SourceConfig config;
  LhsAudioInStatus status = readSourceConfig(config);
  if (status != LHS_AUDIOIN_OK) return status;
  auto input = std::make_shared<Input>();
  status = makeSource(config, device, static_cast<std::uint32_t>(frequency), input->source);
  if (status != LHS_AUDIOIN_OK) return status;
  // Skips 0 when the counter wraps: after 4294967295 the next handle is 1. Failed opens do not use
  // up a number.
  if (++g_lastHandle == 0) ++g_lastHandle;
  input->handle = g_lastHandle;
  g_input = std::move(input);
  *handle = g_lastHandle;
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus start(LhsAudioInHandle handle) {
  const std::lock_guard lock(g_calls);
  const std::shared_ptr<Input> input = find(handle);
  if (input == nullptr) return invalidHandle(handle);
  if (input->started) return fail(LHS_AUDIOIN_E_OUT_OF_ORDER, "The audio input is started already");
  const LhsAudioInStatus status = input->source->start();
  // A source that fails to start leaves the input open but not started, so start can be tried
  // again and getSamples keeps refusing until it succeeds.
  if (status == LHS_AUDIOIN_OK) input->started = true;
  return status;
}

// Works in two stages: it finds the input under g_calls, then reads under the input's own lock.
// Holding g_calls during the read would make stop and close wait for the very read they are meant
// to wake.
LhsAudioInStatus getSamples(LhsAudioInHandle handle, std::uint32_t* count, void* samples,
                            std::int32_t* audioStatus) {
  // A null buffer is accepted when no samples are wanted.
  if (count == nullptr || audioStatus == nullptr || (samples == nullptr && *count != 0)) {
    if (count != nullptr) *count = 0;
    return fail(LHS_AUDIOIN_E_NULL_ARGUMENT,
                "lhs_audioinGetSamples was given a null count, buffer or status");
  }
  // `count` carries the capacity in and the result out, so the capacity is saved before it is
  // zeroed. Every later failure, a thrown exception included, then reports no samples.
  const std::uint32_t capacity = *count;
  *count = 0;
  std::shared_ptr<Input> input;
  {
    const std::lock_guard lock(g_calls);
    input = find(handle);
    if (input == nullptr) return invalidHandle(handle);
    if (!input->started)
      return fail(LHS_AUDIOIN_E_OUT_OF_ORDER, "Samples were asked for before the audio input was started");
  }
  // Also makes concurrent readers take turns, so a source never has two reads at once. g_calls
  // must not be taken while this is held: close holds g_calls while it waits for this lock.
  const std::lock_guard reading(input->reading);
  // Closed on another thread between finding the input and getting here.
  if (input->source == nullptr) return invalidHandle(handle);
  std::uint32_t delivered = 0;
  std::int32_t status = LHS_AUDIO_SAMPLES;
  const LhsAudioInStatus result =
      input->source->read(static_cast<std::int16_t*>(samples), capacity, delivered, status);
  // The source wrote to locals, so a failed read leaves the caller's audio status untouched and
  // its count at 0.
  if (result != LHS_AUDIOIN_OK) return result;
  *count = delivered;
  *audioStatus = status;
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus stop(LhsAudioInHandle handle) {
  const std::lock_guard lock(g_calls);
  const std::shared_ptr<Input> input = find(handle);
  if (input == nullptr) return invalidHandle(handle);
  if (input->started) {
    // Does not wait for a read in progress, unlike close: the source stays in place, so a read
    // that is still returning can finish with it.
    input->source->stop();
    input->started = false;
  }
  return LHS_AUDIOIN_OK;
}

// The order matters: wake the reader, wait for it to leave, then destroy the source. Taking the
// reading lock first would wait on a read that nobody has woken, and destroying the source first
// would pull it from under that read.
LhsAudioInStatus close(LhsAudioInHandle* handle) {
  if (handle == nullptr) return fail(LHS_AUDIOIN_E_NULL_ARGUMENT, "lhs_audioinClose was given no handle");
  const std::lock_guard lock(g_calls);
  const std::shared_ptr<Input> input = find(*handle);
  if (input == nullptr) return invalidHandle(*handle);
  input->source->stop();  // wakes a read that waits on another thread
  {
    const std::lock_guard reading(input->reading);  // and waits until it has returned
    input->source.reset();
  }
  g_input.reset();
  *handle = 0;
  return LHS_AUDIOIN_OK;
}

// No exception leaves the library: whatever is thrown (memory, in practice) is a failure.
template <typename Call>
LhsAudioInStatus guarded(Call call) {
  // Locks taken inside the call are released as the exception unwinds, so a later call is not
  // blocked by a failed one.
  try {
    return call();
  } catch (...) {
    return LHS_AUDIOIN_E_GENERIC;
  }
}

}  // namespace

// Takes g_calls, which is not recursive, so it must not be called from code that already holds it.
// It also waits for an open or close in progress and never sees one half done.
std::int32_t inputState() {
  const std::lock_guard lock(g_calls);
  if (g_input == nullptr) return KIV_AUDIOIN_STATE_CLOSED;
  return g_input->started ? KIV_AUDIOIN_STATE_STARTED : KIV_AUDIOIN_STATE_OPEN;
}

}  // namespace kiv::audioin

using kiv::audioin::guarded;
using kiv::audioin::script::enterCall;

extern "C" {

LhsAudioInStatus lhs_audioinOpen(int32_t device, int32_t frequency, LhsAudioInHandle* handle) {
  // An injected status is returned before any argument check or lock, so the input is not touched.
  // The condition holds for any value but 0, negative ones included. With 5 injected, the caller
  // gets 5 and a handle of 0, as from a real failed open.
  if (const LhsAudioInStatus injected = enterCall(KIV_AUDIOIN_CALL_OPEN)) {
    if (handle != nullptr) *handle = 0;
    return injected;
  }
  return guarded([&] { return kiv::audioin::open(device, frequency, handle); });
}

LhsAudioInStatus lhs_audioinStart(LhsAudioInHandle handle) {
  if (const LhsAudioInStatus injected = enterCall(KIV_AUDIOIN_CALL_START)) return injected;
  return guarded([&] { return kiv::audioin::start(handle); });
}

LhsAudioInStatus lhs_audioinGetSamples(LhsAudioInHandle handle, uint32_t* count, void* samples,
                                       int32_t* audioStatus) {
  if (const LhsAudioInStatus injected = enterCall(KIV_AUDIOIN_CALL_GET_SAMPLES)) {
    if (count != nullptr) *count = 0;
    return injected;
  }
  return guarded([&] {
    const LhsAudioInStatus status = kiv::audioin::getSamples(handle, count, samples, audioStatus);
    if (status != LHS_AUDIOIN_OK && count != nullptr) *count = 0;
    return status;
  });
}

LhsAudioInStatus lhs_audioinStop(LhsAudioInHandle handle) {
  if (const LhsAudioInStatus injected = enterCall(KIV_AUDIOIN_CALL_STOP)) return injected;
  return guarded([&] { return kiv::audioin::stop(handle); });
}

LhsAudioInStatus lhs_audioinClose(LhsAudioInHandle* handle) {
  // Unlike a failed open, this leaves the caller's handle as it is: the input is still open and
  // the handle is needed to close it later.
  if (const LhsAudioInStatus injected = enterCall(KIV_AUDIOIN_CALL_CLOSE)) return injected;
  return guarded([&] { return kiv::audioin::close(handle); });
}

const uint16_t* lhs_audioinErrorGetString(LhsAudioInStatus status) {
  if (enterCall(KIV_AUDIOIN_CALL_ERROR_GET_STRING) != LHS_AUDIOIN_OK) return nullptr;
  // char16_t and uint16_t are the same code units.
  return reinterpret_cast<const uint16_t*>(kiv::audioin::statusText(status));
}

}  // extern "C"
