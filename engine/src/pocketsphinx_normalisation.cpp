/*
 * Copies the live mean, sum and frame count out of the decoder's feature structure and writes them
 * back in place, both ways through one check of that structure.
 */
#include "pocketsphinx_normalisation.h"

#include <algorithm>

namespace kiv::engine {
namespace {

cmn_t* normalisationOf(ps_decoder_t* decoder) {
  if (decoder == nullptr) return nullptr;
  feat_t* features = ps_get_feat(decoder);
  if (features == nullptr || features->cmn_struct == nullptr) return nullptr;
  cmn_t* cmn = features->cmn_struct;
  // Callers copy veclen values of each array, so a missing array counts as no state.
  return cmn->cmn_mean != nullptr && cmn->sum != nullptr && cmn->veclen > 0 ? cmn : nullptr;
}

}  // namespace

NormalisationState keepNormalisation(ps_decoder_t* decoder) {
  NormalisationState state;
  const cmn_t* cmn = normalisationOf(decoder);
  if (cmn == nullptr) return state;
  const auto length = static_cast<std::size_t>(cmn->veclen);
  state.mean.assign(cmn->cmn_mean, cmn->cmn_mean + length);
  state.sum.assign(cmn->sum, cmn->sum + length);
  // PocketSphinx works out later means from sum and count, so the two must travel together.
  state.frames = cmn->nframe;
  state.kept = true;
  return state;
}

void restoreNormalisation(ps_decoder_t* decoder, const NormalisationState& state) {
  cmn_t* cmn = normalisationOf(decoder);
  if (cmn == nullptr || !state.kept) return;
  const auto length = static_cast<std::size_t>(cmn->veclen);
  // With another vector length the copy would overrun the arrays or fill them only partly, so
  // nothing is written.
  if (state.mean.size() != length || state.sum.size() != length) return;
  std::copy(state.mean.begin(), state.mean.end(), cmn->cmn_mean);
  std::copy(state.sum.begin(), state.sum.end(), cmn->sum);
  cmn->nframe = state.frames;
}

}  // namespace kiv::engine
