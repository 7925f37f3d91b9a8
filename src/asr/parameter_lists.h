#ifndef KIV_ASR_PARAMETER_LISTS_H
#define KIV_ASR_PARAMETER_LISTS_H

// The fixed parameter lists sent to feature extraction and recogniser; values in the second
// place come from the record when a list is built.

#include "kivApi/asr.h"

namespace kiv::asr {

struct ParameterList {
  LhsParam pairs[8];
  std::uint32_t count;
};

// Feature extraction, at creation and with every commit: 8 pairs.
ParameterList featureExtractionList(const _ASRUserData& userData);
// Recogniser at creation: 6 pairs (its accuracy identifier gets 9000, not the record's).
ParameterList recognizerCreationList(const _ASRUserData& userData);
// Recogniser with every commit: 3 pairs.
ParameterList recognizerCommitList(const _ASRUserData& userData);

bool sendFeatureExtractionList(const _ASRUserData& userData, const ParameterList& list);
bool sendRecognizerList(const _ASRUserData& userData, const ParameterList& list);

}  // namespace kiv::asr

#endif
