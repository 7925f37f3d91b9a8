// The recogniser chain: audio source, feature extraction, jump-back buffer and recogniser,
// their links, the context loaded into the recogniser and the parameter lists.
#include "api_support.h"
#include "decoder_pool.h"
#include "parameters.h"
#include "recogniser_backend.h"

using namespace kiv::engine;

namespace {

// Creates, links, configures and closes the four objects audio runs through: audio source, feature
// extraction, jump-back buffer and recogniser, in that order. Each exported function passes its
// body to guarded, and most leave the work to the templates here. A link is kept at both ends, as
// a handle in the producer and a hasProducer flag in the consumer, so linking and releasing must
// change both. A recogniser also takes a context, which counts its recognisers in loadedInto.
// Partners know each other by handle and are looked up again when needed, as either may have been
// closed in between.
template <class T>
LhsStatus create(LhsHandle instance, LhsHandle* out, const char* outName) {
  // The out-parameter is tested before anything is built and written only once the handle exists,
  // so a failed create leaves the caller's handle as it was.
  if (out == nullptr) return nullArgument(outName);
  LhsStatus status = LHS_OK;
  auto* owner = lookUp<InstanceObject>(instance, "instance", &status);
  if (owner == nullptr) return status;
  auto object = std::make_unique<T>();
  object->instance = instance;
  // Only a recogniser on the PocketSphinx backend takes decoders here. With another backend worker
  // stays null, and lhs_asrRecLoadContext skips its decoder step.
  if constexpr (std::is_same_v<T, RecognizerObject>) {
    if (owner->descriptor.backend == Backend::PocketSphinx) {
      DecoderSettings settings;
      settings.modelDirectory = owner->descriptor.model;
      settings.dictionary = owner->descriptor.dictionary;
      settings.phoneModel = owner->descriptor.phoneModel;
      settings.sampleRate = owner->descriptor.sampleRate;
      std::string error;
      object->worker = takeWorker(settings, &object->poolKey, &error);
      // A missing main decoder fails the call and the half-built object is freed on return. A
      // missing early one is let through, because loading tests earlyWorker for null.
      if (object->worker == nullptr) return fail(LHS_E_MODEL, error);
      // The early decoder comes up beside the main one; without it there is no early end.
      object->earlyWorker = takeWorker(settings, &object->earlyPoolKey, &error, true);
    }
  }
  // The table takes the object over here, so the local pointer is empty from this line on.
  const LhsHandle handle = handles().add(T::kKind, std::move(object));
  if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
  *out = handle;
  return LHS_OK;
}

// Links producer to consumer; each has at most one partner.
template <class Producer, class Consumer>
LhsStatus link(LhsHandle producer, LhsHandle consumer, const char* producerName, const char* consumerName) {
  LhsStatus status = LHS_OK;
  auto* from = lookUp<Producer>(producer, producerName, &status);
  if (from == nullptr) return status;
  auto* to = lookUp<Consumer>(consumer, consumerName, &status);
  if (to == nullptr) return status;
  if (!sameInstance(*from, *to)) return differentInstances();
  // A stored link alone does not block a new one: a consumer that was closed leaves linked true
  // with a handle that no longer resolves. Link fx to buffer A, close A, then link fx to buffer B:
  // the lookup of A gives null, the test falls through and B replaces A.
  if (from->link.linked && handles().get<Consumer>(from->link.consumer) != nullptr) {
    return outOfOrder(std::string("the ") + producerName + " already has a consumer; release it first");
  }
  // This flag keeps two producers from feeding one consumer. It is cleared by unlink and when the
  // producer is closed.
  if (to->hasProducer)
    return outOfOrder(std::string("the ") + consumerName + " is already linked to a producer");
  from->link.linked = true;
  from->link.consumer = consumer;
  to->hasProducer = true;
  return LHS_OK;
}

// Undoes link from the producer's side. The caller names no consumer, since the producer remembers
// its handle.
template <class Producer, class Consumer>
LhsStatus unlink(LhsHandle producer, const char* producerName) {
  LhsStatus status = LHS_OK;
  auto* from = lookUp<Producer>(producer, producerName, &status);
  if (from == nullptr) return status;
  if (!from->link.linked)
    return outOfOrder(std::string("the ") + producerName + " has no consumer to release");
  // Compiled for the audio source alone, which holds the phase of the pass.
  if constexpr (std::is_same_v<Producer, AudioSourceObject>) {
    if (from->pass.phase != PassState::Phase::Idle) return outOfOrder("a pass is running; break it first");
  }
  // The consumer may be closed already, and then only the producer's half of the link is left to
  // clear.
  if (auto* to = handles().get<Consumer>(from->link.consumer)) to->hasProducer = false;
  from->link = Link{};
  return LHS_OK;
}

// Closing a producer frees its consumer for another link.
template <class Consumer>
void releaseConsumerOf(const Link& link) {
  if (!link.linked) return;
  if (auto* to = handles().get<Consumer>(link.consumer)) to->hasProducer = false;
}

// Closes a chain object after undoing what others hold about it: the flag in its consumer and, for
// a recogniser, the count in its context. The link in its own producer stays as it is; link and
// unlink cope with that because they look the stored handle up first.
template <class T>
LhsStatus closeChainObject(LhsHandle* handle, const char* what) {
  if (handle == nullptr) return nullArgument(what);
  LhsStatus status = LHS_OK;
  auto* object = lookUp<T>(*handle, what, &status);
  if (object == nullptr) return status;
  if constexpr (std::is_same_v<T, AudioSourceObject>) {
    if (object->pass.phase != PassState::Phase::Idle) return outOfOrder("a pass is running; break it first");
    releaseConsumerOf<FxObject>(object->link);
  } else {
    // The audio source tells a running pass by its phase, the other three by inPass. Either way
    // the close is refused and nothing has been changed yet.
    if (object->inPass)
      return outOfOrder(std::string("a pass is running through the ") + what + "; break it first");
    if constexpr (std::is_same_v<T, FxObject>) releaseConsumerOf<JumpBackObject>(object->link);
    if constexpr (std::is_same_v<T, JumpBackObject>) releaseConsumerOf<RecognizerObject>(object->link);
    if constexpr (std::is_same_v<T, RecognizerObject>) {
      if (object->loaded) {
        // Without this the count would stay above 0 and lhs_asrCtxClose would go on refusing the
        // context.
        if (auto* ctx = handles().get<ContextObject>(object->context)) --ctx->loadedInto;
      }
    }
  }
  // Removal comes last, because the object and the link inside it are read above and must not be
  // touched afterwards.
  handles().remove(*handle, T::kKind);
  *handle = LhsHandle{0, 0};
  return LHS_OK;
}

}  // namespace

extern "C" {

LhsStatus lhs_asrCreateAudioSource(LhsHandle instance, LhsHandle* audioSource) {
  return guarded(Call::lhs_asrCreateAudioSource, [&](EngineLock&) {
    return create<AudioSourceObject>(instance, audioSource, "audioSource");
  });
}

LhsStatus lhs_asrCreateFx(LhsHandle instance, LhsHandle* fx) {
  return guarded(Call::lhs_asrCreateFx, [&](EngineLock&) { return create<FxObject>(instance, fx, "fx"); });
}

LhsStatus lhs_asrCreateJumpBackBuf(LhsHandle instance, LhsHandle* jumpBackBuffer) {
  return guarded(Call::lhs_asrCreateJumpBackBuf, [&](EngineLock&) {
    return create<JumpBackObject>(instance, jumpBackBuffer, "jumpBackBuffer");
  });
}

LhsStatus lhs_asrCreateRec(LhsHandle instance, LhsHandle* recognizer) {
  return guarded(Call::lhs_asrCreateRec,
                 [&](EngineLock&) { return create<RecognizerObject>(instance, recognizer, "recognizer"); });
}

LhsStatus lhs_asrAudioSourceSetConsumer(LhsHandle audioSource, LhsHandle fx) {
  return guarded(Call::lhs_asrAudioSourceSetConsumer, [&](EngineLock&) {
    return link<AudioSourceObject, FxObject>(audioSource, fx, "audio source", "feature extraction");
  });
}

LhsStatus lhs_asrFxSetJumpbackConsumer(LhsHandle fx, LhsHandle jumpBackBuffer) {
  return guarded(Call::lhs_asrFxSetJumpbackConsumer, [&](EngineLock&) {
    return link<FxObject, JumpBackObject>(fx, jumpBackBuffer, "feature extraction", "jump-back buffer");
  });
}

LhsStatus lhs_asrJumpBackBufSetConsumer(LhsHandle jumpBackBuffer, LhsHandle recognizer) {
  return guarded(Call::lhs_asrJumpBackBufSetConsumer, [&](EngineLock&) {
    return link<JumpBackObject, RecognizerObject>(jumpBackBuffer, recognizer, "jump-back buffer",
                                                  "recognizer");
  });
}

LhsStatus lhs_asrAudioSourceReleaseConsumer(LhsHandle audioSource) {
  return guarded(Call::lhs_asrAudioSourceReleaseConsumer, [&](EngineLock&) {
    return unlink<AudioSourceObject, FxObject>(audioSource, "audio source");
  });
}

LhsStatus lhs_asrFxReleaseJumpbackConsumer(LhsHandle fx) {
  return guarded(Call::lhs_asrFxReleaseJumpbackConsumer,
                 [&](EngineLock&) { return unlink<FxObject, JumpBackObject>(fx, "feature extraction"); });
}

LhsStatus lhs_asrJumpBackBufReleaseConsumer(LhsHandle jumpBackBuffer) {
  return guarded(Call::lhs_asrJumpBackBufReleaseConsumer, [&](EngineLock&) {
    return unlink<JumpBackObject, RecognizerObject>(jumpBackBuffer, "jump-back buffer");
  });
}

// Ties a context to a recogniser in two stages. The main decoder loads first, and the bookkeeping
// follows only if that worked, so a failed load leaves the recogniser unloaded and the context's
// count unchanged.
LhsStatus lhs_asrRecLoadContext(LhsHandle recognizer, LhsHandle context, int32_t /*reserved1*/,
                                int32_t /*reserved2*/, int32_t /*reserved3*/) {
  return guarded(Call::lhs_asrRecLoadContext, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* rec = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (rec == nullptr) return status;
    auto* ctx = lookUp<ContextObject>(context, "context", &status);
    if (ctx == nullptr) return status;
    if (!sameInstance(*rec, *ctx)) return differentInstances();
    if (rec->loaded) return outOfOrder("the recogniser has a context loaded already; unload it first");
    if (rec->worker != nullptr) {
      std::string error;
      // The graph is a part of the data passed beside it, so it is good only as long as that data
      // lives.
      if (!rec->worker->load(ctx->data, ctx->data->graph, &error)) return fail(LHS_E_BACKEND, error);
      // The early decoder loads it on its own thread: the recogniser listens meanwhile, without
      // the early end until it is ready.
      if (rec->earlyWorker != nullptr) rec->earlyWorker->loadInBackground(ctx->data, &ctx->data->graph);
    }
    rec->loaded = true;
    rec->context = context;
    // The recogniser holds the data itself as well as the handle, so using it needs no lookup of
    // the context.
    rec->contextData = ctx->data;
    // One flag for each entry of ruleLabels, all false: three entries give {false, false, false}.
    // No rule is active until lhs_asrCtxActivateLabels replaces the list, so that call has to come
    // after this one.
    rec->activation.assign(ctx->data->ruleLabels.size(), false);
    rec->hasResult = false;
    ++ctx->loadedInto;
    return LHS_OK;
  });
}

// Drops the recogniser's side of the tie and its count in the context. The decoders are not told,
// so whatever they have loaded is left to them.
LhsStatus lhs_asrRecUnloadContext(LhsHandle recognizer) {
  return guarded(Call::lhs_asrRecUnloadContext, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* rec = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (rec == nullptr) return status;
    if (!rec->loaded) return outOfOrder("the recogniser has no context loaded");
    if (rec->inPass) return outOfOrder("a pass is running through the recogniser; break it first");
    if (auto* ctx = handles().get<ContextObject>(rec->context)) --ctx->loadedInto;
    rec->loaded = false;
    rec->context = LhsHandle{0, 0};
    rec->contextData.reset();
    rec->activation.clear();
    // Cleared on load and unload alike, so that a result found with one context is not taken for a
    // result of the next.
    rec->hasResult = false;
    return LHS_OK;
  });
}

LhsStatus lhs_asrRecSetAllOptimalValues(LhsHandle recognizer) {
  return guarded(Call::lhs_asrRecSetAllOptimalValues, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* rec = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (rec == nullptr) return status;
    // Only a flag is set; the values in params stay as they are.
    rec->optimalValues = true;
    return LHS_OK;
  });
}

LhsStatus lhs_asrFxSetParamList(LhsHandle fx, const LhsParam* params, uint32_t count) {
  return guarded(Call::lhs_asrFxSetParamList, [&](EngineLock&) -> LhsStatus {
    // Recorded before the handle is looked up, so the list is on record even when the call then
    // fails.
    script::recordParamList(Call::lhs_asrFxSetParamList, params, count);
    LhsStatus status = LHS_OK;
    auto* object = lookUp<FxObject>(fx, "feature extraction", &status);
    if (object == nullptr) return status;
    std::string error;
    // The status of applyFxParams is handed on unchanged, and fail adds the text that goes with
    // it.
    status = applyFxParams(&object->params, params, count, &error);
    return status == LHS_OK ? LHS_OK : fail(status, error);
  });
}

// Takes the same steps as lhs_asrFxSetParamList, but the identifiers have their own meaning here:
// 1 is LHS_REC_TIMEOUT_MS for a recogniser and LHS_FX_ENDPOINTING for the feature extraction. A
// list made for one must not be given to the other.
LhsStatus lhs_asrRecSetParamList(LhsHandle recognizer, const LhsParam* params, uint32_t count) {
  return guarded(Call::lhs_asrRecSetParamList, [&](EngineLock&) -> LhsStatus {
    script::recordParamList(Call::lhs_asrRecSetParamList, params, count);
    LhsStatus status = LHS_OK;
    auto* object = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (object == nullptr) return status;
    std::string error;
    status = applyRecParams(&object->params, params, count, &error);
    return status == LHS_OK ? LHS_OK : fail(status, error);
  });
}

LhsStatus lhs_asrRecClose(LhsHandle* recognizer) {
  return guarded(Call::lhs_asrRecClose,
                 [&](EngineLock&) { return closeChainObject<RecognizerObject>(recognizer, "recognizer"); });
}

LhsStatus lhs_asrJumpBackBufClose(LhsHandle* jumpBackBuffer) {
  return guarded(Call::lhs_asrJumpBackBufClose, [&](EngineLock&) {
    return closeChainObject<JumpBackObject>(jumpBackBuffer, "jump-back buffer");
  });
}

LhsStatus lhs_asrFxClose(LhsHandle* fx) {
  return guarded(Call::lhs_asrFxClose,
                 [&](EngineLock&) { return closeChainObject<FxObject>(fx, "feature extraction"); });
}

// Allowed only while no pass runs. The feature extraction stays open and can be linked to another
// audio source.
LhsStatus lhs_asrAudioSourceClose(LhsHandle* audioSource) {
  return guarded(Call::lhs_asrAudioSourceClose, [&](EngineLock&) {
    return closeChainObject<AudioSourceObject>(audioSource, "audio source");
  });
}

}  // extern "C"
