// The engine's "pocketsphinx" backend: the decoder of pocketsphinx_decoder.h, made from the
// paths of the acoustic data descriptor.
#include "model_check.h"
#include "pocketsphinx_decoder.h"
#include "recogniser_backend.h"

namespace kiv::engine {

// The descriptor's dictionary is not loaded: every word of a context comes with its own
// pronunciations, and the model's English dictionary would only cost start-up time. The model
// is loaded here only once a child process has loaded it (model_check.h): a damaged model
// file makes PocketSphinx end the process it runs in.
std::unique_ptr<UtteranceDecoder> makePocketSphinxDecoder(const DecoderSettings& settings,
                                                          std::string* error) {
  PocketSphinxSettings ps;
  ps.modelDirectory = settings.modelDirectory;
  ps.phoneModel = settings.phoneModel;
  ps.sampleRate = settings.sampleRate;
  if (!checkModelLoads(ps, error)) return nullptr;
  return PocketSphinxDecoder::create(ps, error);
}

}  // namespace kiv::engine
