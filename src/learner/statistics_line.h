#ifndef KIV_LEARNER_STATISTICS_LINE_H
#define KIV_LEARNER_STATISTICS_LINE_H

#include <cstddef>

namespace kiv::learner {

// Room for the longest summary: a 63-character name and four numbers of 11 characters.
inline constexpr std::size_t kStatisticsLineSize = 160;

// The one buffer that the statistics texts for the host are formatted into; each such call
// overwrites it.
char* statisticsLine();

}  // namespace kiv::learner

#endif
