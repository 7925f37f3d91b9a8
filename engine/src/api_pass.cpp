// The pass: audio in, advance steps out.
#include "api_support.h"
#include "recognition_pass.h"

using namespace kiv::engine;

extern "C" {

// The size is in bytes. Dividing before doubling keeps it a whole number of samples: 16000 gives
// 160 * 2 = 320, and 11025 gives 110 * 2 = 220.
LhsStatus lhs_asrAudioSourceGetFrameSize(LhsHandle audioSource, uint32_t* frameSize) {
  return guarded(Call::lhs_asrAudioSourceGetFrameSize, [&](EngineLock&) -> LhsStatus {
    if (frameSize == nullptr) return nullArgument("frameSize");
    LhsStatus status = LHS_OK;
    auto* source = lookUp<AudioSourceObject>(audioSource, "audio source", &status);
    if (source == nullptr) return status;
    const InstanceObject* instance = instanceOf(*source, &status);
    if (instance == nullptr) return status;
    *frameSize = static_cast<uint32_t>(instance->descriptor.sampleRate / 100 * 2);  // 10 ms of 16-bit samples
    return LHS_OK;
  });
}

LhsStatus lhs_asrAudioSourceStart(LhsHandle audioSource) {
  return guarded(Call::lhs_asrAudioSourceStart, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* source = lookUp<AudioSourceObject>(audioSource, "audio source", &status);
    if (source == nullptr) return status;
    return startPass(source);
  });
}

// Every check comes before the first change to pending, so a rejected call leaves the queued audio
// as it was.
LhsStatus lhs_asrAudioSourceSupplyData(LhsHandle audioSource, const void* samples, uint32_t byteCount) {
  return guarded(Call::lhs_asrAudioSourceSupplyData, [&](EngineLock&) -> LhsStatus {
    // A null pointer is accepted with a byte count of zero: count is then 0 and the copy loop
    // never reads through it.
    if (samples == nullptr && byteCount > 0) return nullArgument("samples");
    LhsStatus status = LHS_OK;
    auto* source = lookUp<AudioSourceObject>(audioSource, "audio source", &status);
    if (source == nullptr) return status;
    PassState& pass = source->pass;
    if (pass.phase == PassState::Phase::Idle) return outOfOrder("no pass is running; start one first");
    if (byteCount % 2 != 0)
      return fail(LHS_E_AUDIO_DATA, "an odd number of bytes is not whole 16-bit samples");
    const std::size_t count = byteCount / 2;
    // The limit counts samples, not bytes: frames of 160 samples give 160 * 100 = 16000 a second,
    // times kMaxPendingSeconds. The cast comes first so that the whole product is computed in
    // size_t.
    const std::size_t limit = static_cast<std::size_t>(pass.frameSamples) * 100 * kMaxPendingSeconds;
    if (pass.pending.size() + count > limit) {
      return fail(LHS_E_AUDIO_DATA, "more than 10 seconds of audio supplied without advancing");
    }
    const auto* bytes = static_cast<const unsigned char*>(samples);
    // Growing once up front means that running out of memory is met before the first sample is
    // added, not halfway through the block.
    pass.pending.reserve(pass.pending.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      // Samples arrive low byte first: 0x34 0x12 becomes 0x1234, and 0xFF 0xFF becomes 65535,
      // which the cast turns into -1. Reading bytes puts no alignment demand on the caller's
      // buffer.
      pass.pending.push_back(static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    return LHS_OK;
  });
}

LhsStatus lhs_asrAudioSourceNoMoreData(LhsHandle audioSource) {
  return guarded(Call::lhs_asrAudioSourceNoMoreData, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* source = lookUp<AudioSourceObject>(audioSource, "audio source", &status);
    if (source == nullptr) return status;
    if (source->pass.phase == PassState::Phase::Idle)
      return outOfOrder("no pass is running; start one first");
    return LHS_OK;
  });
}

LhsStatus lhs_asrAudioSourceAdvance(LhsHandle audioSource, uint32_t* events, int32_t* stopped,
                                    int32_t* needData) {
  return guarded(Call::lhs_asrAudioSourceAdvance, [&](EngineLock& lock) -> LhsStatus {
    if (events == nullptr) return nullArgument("events");
    if (stopped == nullptr) return nullArgument("stopped");
    if (needData == nullptr) return nullArgument("needData");
    // Passes on the handle and the lock instead of looking the source up here as the other calls
    // do, so no object pointer is held at this level.
    return advancePass(lock, audioSource, events, stopped, needData);
  });
}

// Ends the running pass at once; with no pass running there is nothing to do.
LhsStatus lhs_asrAudioSourceBreak(LhsHandle audioSource) {
  return guarded(Call::lhs_asrAudioSourceBreak, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* source = lookUp<AudioSourceObject>(audioSource, "audio source", &status);
    if (source == nullptr) return status;
    breakPass(source);
    return LHS_OK;
  });
}

LhsStatus lhs_asrFxGetAbnormCondition(LhsHandle fx, int32_t* condition) {
  return guarded(Call::lhs_asrFxGetAbnormCondition, [&](EngineLock&) -> LhsStatus {
    if (condition == nullptr) return nullArgument("condition");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<FxObject>(fx, "feature extraction", &status);
    if (object == nullptr) return status;
    // The handle is checked before the script is asked, so a bad handle never pops a scripted
    // condition; when nothing is popped, the object's own value is returned.
    std::int32_t scripted = 0;
    *condition = script::popAbnormCondition(&scripted) ? scripted : object->condition;
    return LHS_OK;
  });
}

LhsStatus lhs_asrFxGetEnergyLevel(LhsHandle fx, int32_t* level) {
  return guarded(Call::lhs_asrFxGetEnergyLevel, [&](EngineLock&) -> LhsStatus {
    if (level == nullptr) return nullArgument("level");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<FxObject>(fx, "feature extraction", &status);
    if (object == nullptr) return status;
    // An override from the script replaces the stored energy in the answer only; the object is not
    // changed.
    std::int32_t scripted = 0;
    *level = script::energyOverride(&scripted) ? scripted : object->energy;
    return LHS_OK;
  });
}

}  // extern "C"
