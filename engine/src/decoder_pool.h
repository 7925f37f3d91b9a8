#ifndef KIV_ENGINE_DECODER_POOL_H
#define KIV_ENGINE_DECODER_POOL_H

// Recognisers' decoding threads, kept when their recogniser closes: a recogniser's two for
// each acoustic model, so that the next recogniser over the same model (a session built again for the drill,
// or brought up again) starts without loading the model, and, given the same context, without
// loading that either. Only the PocketSphinx decoders of the library's own factory are kept;
// a decoder that tests put in its place never is.

#include <memory>
#include <string>

#include "decode_worker.h"
#include "recogniser_backend.h"

namespace kiv::engine {

// A kept worker for these settings, or a new one; null with the reason when the decoder
// cannot be made. *poolKey is where the worker goes back to (empty: it is not kept).
// `inBackground`: a new worker makes its decoder on its own thread (a failure then comes with
// its first load).
std::shared_ptr<DecodeWorker> takeWorker(const DecoderSettings& settings, std::string* poolKey,
                                         std::string* error, bool inBackground = false);

// Takes a worker back: its job is dropped and it waits for the next recogniser; more than a
// recogniser uses for the same key are let go.
void returnWorker(const std::string& poolKey, std::shared_ptr<DecodeWorker> worker);

}  // namespace kiv::engine

#endif
