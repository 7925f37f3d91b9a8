// The tuning values: stored in the record, then sent to the engine as parameter lists.
#include "asr/adapter.h"
#include "asr/parameter_lists.h"

namespace kiv::asr {

// Each pair is an identifier and its value. The count after the braces must match the pairs
// written, because the engine is told to read that many.
ParameterList featureExtractionList(const _ASRUserData& userData) {
  return {{{0, 1},
           {1, 1},
           {6, userData.trailingSilence},
           {8, 0},
           {7, 0},
           {2, userData.sensitivity},
           {3, userData.absoluteThreshold},
           {4, 200}},
          8};
}

// The recogniser gets twice the trailing silence that feature extraction gets: a stored 500 goes
// out as 6 = 500 there and as 1 = 1000 here.
ParameterList recognizerCreationList(const _ASRUserData& userData) {
  return {{{0, 1}, {1, 2 * userData.trailingSilence}, {4, 5}, {6, 5}, {2, 9000}, {10, 0}}, 6};
}

// Identifier 2 carries the record's accuracy here, so the first commit replaces the 9000 sent at
// creation.
ParameterList recognizerCommitList(const _ASRUserData& userData) {
  return {{{0, 1}, {1, 2 * userData.trailingSilence}, {2, userData.accuracy}}, 3};
}

// Places in pairs beyond count are zero-filled and would read as identifier 0 with value 0, so
// count, not the array size, bounds what is sent.
bool sendFeatureExtractionList(const _ASRUserData& userData, const ParameterList& list) {
  return asrCheckStatus(u"lhs_asrFxSetParamList", lhs_asrFxSetParamList(userData.fx, list.pairs, list.count));
}

bool sendRecognizerList(const _ASRUserData& userData, const ParameterList& list) {
  return asrCheckStatus(u"lhs_asrRecSetParamList",
                        lhs_asrRecSetParamList(userData.recognizer, list.pairs, list.count));
}

}  // namespace kiv::asr

using kiv::asr::ParameterList;
using kiv::asr::sendFeatureExtractionList;
using kiv::asr::sendRecognizerList;

bool asrSetTrailingSilence(_ASRUserData* userData, std::int32_t milliseconds) {
  if (userData == nullptr) {
    asrLog("asrSetTrailingSilence", "Invalid user data.", kAsrError);
    return false;
  }
  // The record is written before anything is sent, so a value the engine refuses still goes out
  // with the next full commit.
  userData->trailingSilence = milliseconds;
  // Feature extraction comes first; if it refuses, the recogniser keeps its old doubled value and
  // the caller gets false.
  if (!sendFeatureExtractionList(*userData, ParameterList{{{1, 1}, {6, milliseconds}}, 2})) return false;
  return sendRecognizerList(*userData, ParameterList{{{0, 1}, {1, 2 * milliseconds}}, 2});
}

bool asrSetSensitivity(_ASRUserData* userData, std::int32_t value) {
  if (userData == nullptr) {
    asrLog("asrSetSensitivity", "Invalid user data.", kAsrError);
    return false;
  }
  userData->sensitivity = value;
  // Only the changed pair is sent; the other identifiers are not mentioned to the engine.
  return sendFeatureExtractionList(*userData, ParameterList{{{2, value}}, 1});
}

bool asrSetAccuracy(_ASRUserData* userData, std::int32_t value) {
  if (userData == nullptr) {
    asrLog("asrSetAccuracy", "Invalid user data.", kAsrError);
    return false;
  }
  userData->accuracy = value;
  // Unlike the two thresholds of feature extraction, this one belongs to the recogniser, under its
  // own identifier 2.
  return sendRecognizerList(*userData, ParameterList{{{2, value}}, 1});
}

bool asrSetAbsoluteThreshold(_ASRUserData* userData, std::int32_t value) {
  if (userData == nullptr) {
    asrLog("asrSetAbsoluteThreshold", "Invalid user data.", kAsrError);
    return false;
  }
  userData->absoluteThreshold = value;
  return sendFeatureExtractionList(*userData, ParameterList{{{3, value}}, 1});
}

void asrSetConfidenceLevel(_ASRUserData* userData, std::int32_t value) {
  if (userData == nullptr) {
    asrLog("asrSetConfidenceLevel", "Invalid user data.", kAsrError);
    return;
  }
  // Nothing is sent to the engine, so there is no status to return.
  userData->confidenceLevel = value;
}

bool asrSetAllParameters(_ASRUserData* userData) {
  if (userData == nullptr) {
    asrLog("asrSetAllParameters", "Invalid user data.", kAsrError);
    return false;
  }
  // Built from the record as it stands, so this also sends values stored while an earlier call
  // failed. A refusal here ends the commit before the recogniser is reached.
  if (!sendFeatureExtractionList(*userData, kiv::asr::featureExtractionList(*userData))) return false;
  // A refused recogniser list is written but does not fail the commit.
  sendRecognizerList(*userData, kiv::asr::recognizerCommitList(*userData));
  return true;
}
