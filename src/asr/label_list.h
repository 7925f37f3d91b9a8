#ifndef KIV_ASR_LABEL_LIST_H
#define KIV_ASR_LABEL_LIST_H

#include "kivApi/asr.h"

namespace kiv::asr {

// Releases every label text and the list; the list is then empty.
void releaseLabelList(_ASRUserData* userData);

}  // namespace kiv::asr

#endif
