/*
 * Keeps the shared line buffer in a static that outlives every call.
 */
#include "learner/statistics_line.h"

namespace kiv::learner {

char* statisticsLine() {
  static char line[kStatisticsLineSize];
  return line;
}

}  // namespace kiv::learner
