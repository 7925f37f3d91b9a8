// The chain that turns audio into results: audio source -> feature extraction -> jump-back
// buffer -> recogniser, with the recognition context loaded into the recogniser.
#include "asr/adapter.h"
#include "asr/energy_meter.h"
#include "asr/parameter_lists.h"

namespace {

// A handle counts as open when either word is non-zero, so handles not yet created must be zero in
// the record for the clean-up to skip them.
bool isOpen(const LhsHandle& handle) { return handle.word0 != 0 || handle.word1 != 0; }

// After a take-down that stopped at a failure: closes what is still open, statuses not
// looked at, so that a failed creation leaves no engine object behind.
void closeRemainingQuietly(_ASRUserData* userData) {
  // Repeated here although the take-down has done it already; a second withdrawal of the same
  // handle changes nothing.
  kiv::asr::withdrawEnergySource(userData->fx);
  // The context and the links between objects are released before any object is closed, so nothing
  // is closed while a neighbour still feeds it. Each step tests its own handle, since creation may
  // have stopped at any point.
  if (isOpen(userData->recognizer)) lhs_asrRecUnloadContext(userData->recognizer);
  if (isOpen(userData->jumpBackBuffer)) lhs_asrJumpBackBufReleaseConsumer(userData->jumpBackBuffer);
  if (isOpen(userData->fx)) lhs_asrFxReleaseJumpbackConsumer(userData->fx);
  if (isOpen(userData->audioSource)) lhs_asrAudioSourceReleaseConsumer(userData->audioSource);
  if (isOpen(userData->recognizer)) lhs_asrRecClose(&userData->recognizer);
  if (isOpen(userData->jumpBackBuffer)) lhs_asrJumpBackBufClose(&userData->jumpBackBuffer);
  if (isOpen(userData->fx)) lhs_asrFxClose(&userData->fx);
  if (isOpen(userData->audioSource)) lhs_asrAudioSourceClose(&userData->audioSource);
}

// The steps run strictly in order and the first failure skips the rest, leaving later handles as
// they were. All four objects must exist before they are linked, and the record's context must
// already be built, because it is loaded into the recogniser near the end.
bool buildChain(_ASRUserData* r) {
  return asrCheckStatus(u"lhs_asrCreateAudioSource",
                        lhs_asrCreateAudioSource(r->instance, &r->audioSource)) &&
         asrCheckStatus(u"lhs_asrCreateFx", lhs_asrCreateFx(r->instance, &r->fx)) &&
         asrCheckStatus(u"lhs_asrCreateJumpBackBuf",
                        lhs_asrCreateJumpBackBuf(r->instance, &r->jumpBackBuffer)) &&
         asrCheckStatus(u"lhs_asrCreateRec", lhs_asrCreateRec(r->instance, &r->recognizer)) &&
         kiv::asr::sendFeatureExtractionList(*r, kiv::asr::featureExtractionList(*r)) &&
         kiv::asr::sendRecognizerList(*r, kiv::asr::recognizerCreationList(*r)) &&
         asrCheckStatus(u"lhs_asrAudioSourceSetConsumer",
                        lhs_asrAudioSourceSetConsumer(r->audioSource, r->fx)) &&
         asrCheckStatus(u"lhs_asrFxSetJumpbackConsumer",
                        lhs_asrFxSetJumpbackConsumer(r->fx, r->jumpBackBuffer)) &&
         asrCheckStatus(u"lhs_asrJumpBackBufSetConsumer",
                        lhs_asrJumpBackBufSetConsumer(r->jumpBackBuffer, r->recognizer)) &&
         asrCheckStatus(u" lhs_asrRecLoadContext",
                        lhs_asrRecLoadContext(r->recognizer, r->context, 1, 0, 0)) &&
         asrCheckStatus(u"lhs_asrRecSetAllOptimalValues", lhs_asrRecSetAllOptimalValues(r->recognizer));
}

}  // namespace

bool asrCreateRecognizer(_ASRUserData* userData) {
  if (userData == nullptr) return false;
  if (buildChain(userData)) {
    // Published only once every step has succeeded, so the meter never reads from a half-built
    // chain.
    kiv::asr::publishEnergySource(userData->fx);
    return true;
  }
  // The orderly take-down stops at its first refused step. If creating the recogniser failed, for
  // instance, a refused context unload would leave the audio source, feature extraction and buffer
  // open; the quiet pass then closes them. Creation reports false either way.
  if (!asrDestroyRecognizer(userData)) closeRemainingQuietly(userData);
  return false;
}

bool asrDestroyRecognizer(_ASRUserData* r) {
  if (r == nullptr) return false;
  // Must come before the handle is closed, so that the meter no longer picks it up.
  kiv::asr::withdrawEnergySource(r->fx);
  // Unlinking runs from the recogniser back to the audio source, then closing follows the same
  // order. A refused step ends the sequence, leaves the remaining objects open and returns false.
  return asrCheckStatus(u"lhs_asrRecUnloadContext", lhs_asrRecUnloadContext(r->recognizer)) &&
         asrCheckStatus(u"lhs_asrJumpBackBufReleaseConsumer",
                        lhs_asrJumpBackBufReleaseConsumer(r->jumpBackBuffer)) &&
         asrCheckStatus(u"lhs_asrFxReleaseJumpbackConsumer", lhs_asrFxReleaseJumpbackConsumer(r->fx)) &&
         asrCheckStatus(u"lhs_asrAudioSourceReleaseConsumer",
                        lhs_asrAudioSourceReleaseConsumer(r->audioSource)) &&
         asrCheckStatus(u"lhs_asrRecClose", lhs_asrRecClose(&r->recognizer)) &&
         asrCheckStatus(u"lhs_asrJumpBackBufClose", lhs_asrJumpBackBufClose(&r->jumpBackBuffer)) &&
         asrCheckStatus(u"lhs_asrFxClose", lhs_asrFxClose(&r->fx)) &&
         asrCheckStatus(u"lhs_asrAudioSourceClose", lhs_asrAudioSourceClose(&r->audioSource));
}
