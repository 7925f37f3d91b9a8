/*
 * Prints a one-line warning on standard error, naming the operation and the path.
 */
#include "learner/report.h"

#include <cstdio>

namespace kiv::learner {

void reportUnreadable(const char* operation, const char* path) {
  std::fprintf(stderr, "Warning(%s): '%s' could not be read and is left as it is\n", operation, path);
}

}  // namespace kiv::learner
