#ifndef KIV_ENGINE_POCKETSPHINX_NORMALISATION_H
#define KIV_ENGINE_POCKETSPHINX_NORMALISATION_H

// PocketSphinx's running cepstral mean normalisation learns from every utterance it decodes.
// A decode that turns out not to have been of an utterance (what was said up to a pause, when
// the learner then spoke on) must not shape the next one: its state is kept before such a
// decode and put back afterwards.

#include <pocketsphinx.h>

#include <vector>

namespace kiv::engine {

struct NormalisationState {
  std::vector<mfcc_t> mean;
  std::vector<mfcc_t> sum;
  int32 frames = 0;
  bool kept = false;
};

// Nothing is kept for a null decoder or one without the live normalisation's state.
NormalisationState keepNormalisation(ps_decoder_t* decoder);
void restoreNormalisation(ps_decoder_t* decoder, const NormalisationState& state);

}  // namespace kiv::engine

#endif
