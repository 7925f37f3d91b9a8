// A weak stand-in for the PocketSphinx decoder, so that the engine links and its plumbing
// works without it; the real definition replaces it at link time.
#include "recogniser_backend.h"

namespace kiv::engine {

__attribute__((weak)) std::unique_ptr<UtteranceDecoder> makePocketSphinxDecoder(
    const DecoderSettings& /*settings*/, std::string* error) {
  *error = "the PocketSphinx decoder is not part of this build";
  return nullptr;
}

}  // namespace kiv::engine
