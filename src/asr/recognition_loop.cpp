// The recognition loop: microphone samples go to the engine's audio source, the engine is
// advanced, and its events are handled, pass after pass, until the host stops the loop or a
// failure ends it. It waits only inside lhs_audioinGetSamples.
#include <cstdlib>

#include "asr/adapter.h"
#include "asr/loop_clock.h"

namespace {

constexpr const char* kLoop = "asrDoRecognize";
// After listening resumes, a result event within this many milliseconds of the last step at
// which listening was off is still skipped.
constexpr std::uint32_t kSkipWindowMs = 1000;
// Audio is taken 20 ms at a time: the end of speech is seen within 20 ms of being spoken,
// and each step costs the loop little.
constexpr std::uint32_t kFramesPerBuffer = 2;

// The open audio input: one recognition loop runs at a time, and it alone uses the handle.
LhsAudioInHandle g_audioInput = 0;

// The line for an audio status that ends the loop; null for one that delivered samples.
const char* audioStatusLine(std::int32_t audioStatus) {
  switch (static_cast<std::uint32_t>(audioStatus)) {
    case LHS_AUDIO_SAMPLES:
    case LHS_AUDIO_SAMPLES_MORE_PENDING:
    case LHS_AUDIO_SAMPLES_LAST:
      return nullptr;
    case LHS_AUDIO_TIMEOUT:
      return "Audio In Timeout";
    case LHS_AUDIO_FIFO_OVERRUN:
      return "Audio In FIFO Overrun";
    case LHS_AUDIO_HARDWARE_OVERRUN:
      return "Audio In Hardware Overrun";
    default:
      return "Unknown Audio In Error";
  }
}

struct SkipState {
  bool skipping = false;
  std::uint32_t clock = 0;  // tick of the last step at which results were not accepted
};

// A result event: the result object is open while the n-best list is stored (or skipped).
bool handleResultEvent(_ASRUserData* r, SkipState* skip) {
  if (!asrCheckStatus(u"lhs_asrRecCreateResult", lhs_asrRecCreateResult(r->recognizer, &r->result)))
    return false;
  if (skip->skipping && r->listening == 1 && kiv::asr::loopTick() - skip->clock > kSkipWindowMs) {
    skip->skipping = false;
  }
  LhsStatus handled = 0;
  if (skip->skipping) {
    asrLog(kLoop, " Skipping Event", kAsrInfo);
    skip->skipping = false;
  } else {
    handled = EventResult(r);
  }
  const bool ok = asrCheckStatus(u"EnventResult", handled);
  // The result object is closed even when storing failed.
  const bool closed = asrCheckStatus(u"lhs_asrResClose", lhs_asrResClose(&r->result));
  return ok && closed;
}

// Only the first set bit, in this order, is handled per advance step.
bool handleEvents(_ASRUserData* r, std::uint32_t events, SkipState* skip) {
  if ((events & LHS_EVENT_RESULT) != 0) return handleResultEvent(r, skip);
  if ((events & LHS_EVENT_SPEECH_DETECTED) != 0)
    return asrCheckStatus(u"EventSpeechDetected", EventSpeechDetected(r));
  if ((events & LHS_EVENT_TS_FX_DETECTED) != 0)
    return asrCheckStatus(u"EventTsExDetected", EventTsExDetected(r));
  if ((events & LHS_EVENT_TS_REC_DETECTED) != 0)
    return asrCheckStatus(u"EventTsRecDetected", EventTsRecDetected(r));
  if ((events & LHS_EVENT_GAIN_REQUEST) != 0) return asrCheckStatus(u"EventFxGainReq", EventFxGainReq(r));
  if ((events & LHS_EVENT_ABNORMAL) != 0) return asrCheckStatus(u"EventFxAbnorm", EventFxAbnorm(r));
  return true;
}

// Advances the engine over the samples just supplied until it stops the pass or wants more.
// Returns whether the pass stopped; a failure sets running to 0.
bool advanceEngine(_ASRUserData* r, SkipState* skip) {
  std::int32_t stopped = 0;
  std::int32_t needData = 0;
  while (stopped == 0 && needData == 0) {
    std::uint32_t events = 0;
    const LhsStatus status = lhs_asrAudioSourceAdvance(r->audioSource, &events, &stopped, &needData);
    if (r->breakRequested != 0) {
      lhs_asrAudioSourceBreak(r->audioSource);
      stopped = 1;
      r->breakRequested = 0;
    }
    if (r->listening == 0) {
      skip->skipping = true;
      skip->clock = kiv::asr::loopTick();
    }
    if (!asrCheckStatus(u"lhs_asrAudioSourceAdvance", status) || !handleEvents(r, events, skip)) {
      r->running = 0;
      return false;
    }
  }
  return stopped != 0;
}

// One chunk: read samples, hand them over, advance. Returns whether the pass stopped; a
// failure or an audio status that ends the loop sets running to 0.
bool processChunk(_ASRUserData* r, void* buffer, std::uint32_t capacity, SkipState* skip) {
  std::uint32_t count = capacity - 1;
  std::int32_t audioStatus = 0;
  if (!audioinCheckStatus(u"lhs_audioinGetSamples",
                          lhs_audioinGetSamples(g_audioInput, &count, buffer, &audioStatus))) {
    r->running = 0;
    return false;
  }
  if (const char* line = audioStatusLine(audioStatus)) {
    asrLog(kLoop, line, kAsrError);
    r->running = 0;
  }
  if (r->running == 0) return false;
  // Never hand over more than the buffer holds, whatever the input reported.
  if (count > capacity - 1) count = capacity - 1;
  const bool supplied =
      count > 0
          ? asrCheckStatus(u"lhs_asrAudioSourceSupplyData",
                           lhs_asrAudioSourceSupplyData(r->audioSource, buffer, count * 2))
          : asrCheckStatus(u"lhs_asrAudioSourceNoMoreData", lhs_asrAudioSourceNoMoreData(r->audioSource));
  if (!supplied) {
    r->running = 0;
    return false;
  }
  return advanceEngine(r, skip);
}

}  // namespace

void asrCloseAudio(_ASRUserData* userData, void* sampleBuffer) {
  audioinCheckStatus(u"lhs_audioinStop", lhs_audioinStop(g_audioInput));
  std::free(sampleBuffer);
  audioinCheckStatus(u"lhs_audioinClose", lhs_audioinClose(&g_audioInput));
  if (userData == nullptr) return;
  userData->running = 0;
  // The last write: the host may release the record as soon as it reads this.
  userData->loopEnded = 1;
}

void asrDoRecognize(_ASRUserData* userData) {
  if (userData == nullptr) return;
  userData->running = 1;
  asrRunRecognitionLoop(userData);
}

void asrRunRecognitionLoop(_ASRUserData* r) {
  // Stopped before it began: like a loop that never started.
  if (r == nullptr || r->running != 1) return;
  SkipState skip;
  skip.clock = kiv::asr::loopTick();
  if (!audioinCheckStatus(u"lhs_audioinOpen", lhs_audioinOpen(-1, r->frequency, &g_audioInput))) {
    r->running = 0;
    return;
  }
  std::uint32_t frameSize = 0;
  if (!asrCheckStatus(u"lhs_asrAudioSourceGetFrameSize",
                      lhs_asrAudioSourceGetFrameSize(r->audioSource, &frameSize))) {
    asrCloseAudio(r, nullptr);
    return;
  }
  const std::size_t bufferBytes = static_cast<std::size_t>(frameSize) * kFramesPerBuffer;
  // A buffer with room for fewer than two samples could never carry any.
  void* buffer = bufferBytes >= 4 ? std::calloc(bufferBytes, 1) : nullptr;
  if (buffer == nullptr) {
    asrCloseAudio(r, nullptr);
    return;
  }
  const auto capacity = static_cast<std::uint32_t>(bufferBytes >> 1);
  if (!audioinCheckStatus(u"lhs_audioinStart", lhs_audioinStart(g_audioInput))) {
    asrCloseAudio(r, buffer);
    return;
  }
  asrLog(kLoop, " ----------- Start -----------", kAsrInfo);
  r->loopEnded = 0;

  while (r->running == 1) {
    if (!asrCheckStatus(u"lhs_asrAudioSourceStart", lhs_asrAudioSourceStart(r->audioSource))) {
      asrCloseAudio(r, buffer);
      return;
    }
    // Chunks until the pass stops (by itself or by a break) or the loop is to end.
    while (!processChunk(r, buffer, capacity, &skip) && r->running != 0) {
    }
    if (r->running == 0) {
      asrCheckStatus(u"lhs_asrAudioSourceBreak", lhs_asrAudioSourceBreak(r->audioSource));
      asrLog(kLoop, " ----------- End -----------", kAsrInfo);
      asrCloseAudio(r, buffer);
      return;
    }
  }
  asrLog(kLoop, " ----------- End -----------", kAsrInfo);
  asrCloseAudio(r, buffer);
}
