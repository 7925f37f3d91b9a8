#ifndef KIV_LEARNER_REPORT_H
#define KIV_LEARNER_REPORT_H

namespace kiv::learner {

// Says on standard error that a learner's file was there but could not be read, and so is
// left as it is instead of being replaced: "Warning(operation): 'path' could not be read
// and is left as it is".
void reportUnreadable(const char* operation, const char* path);

}  // namespace kiv::learner

#endif
