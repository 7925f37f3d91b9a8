#ifndef KIVTALK_DEVICE_LIST_H
#define KIVTALK_DEVICE_LIST_H

#include <cstdio>

namespace kivtalk {

// Prints the capture devices a learner can choose with KIV_AUDIO_IN=device:NAME, one a line.
void printCaptureDevices(std::FILE* out);

}  // namespace kivtalk

#endif
