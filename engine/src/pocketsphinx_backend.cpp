// The engine's "pocketsphinx" backend: the decoder of pocketsphinx_decoder.h, made from the
// paths of the acoustic data descriptor.
#include "pocketsphinx_decoder.h"
#include "recogniser_backend.h"

namespace kiv::engine {

// The descriptor's dictionary is not loaded: every word of a context comes with its own
// pronunciations, and the model's English dictionary would only cost start-up time.
std::unique_ptr<UtteranceDecoder> makePocketSphinxDecoder(const DecoderSettings& settings,
                                                          std::string* error) {
  PocketSphinxSettings ps;
  ps.modelDirectory = settings.modelDirectory;
  ps.phoneModel = settings.phoneModel;
  ps.sampleRate = settings.sampleRate;
  return PocketSphinxDecoder::create(ps, error);
}

}  // namespace kiv::engine
