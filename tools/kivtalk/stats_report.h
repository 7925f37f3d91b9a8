#ifndef KIVTALK_STATS_REPORT_H
#define KIVTALK_STATS_REPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "session.h"

namespace kivtalk {

// A learner's progress as the statistics files hold it, read through the library: the
// summary line of each character's file (KivProcessCharacterStatsFile), its records
// (KivLoadStatisticsData) and the word list's scores (read back from "word.stat" when the
// list is built). Scores are hundredths.
// Whole units, as KivStatistics gives them.
struct PhraseStat {
  std::string text;
  int low = 0;
  int high = 0;
  int average = 0;
  int attempts = 0;
};

struct CharacterStat {
  std::string name;
  std::string summary;  // the library's summary line
  int low = 0;          // whole units, as the summary line gives them
  int high = 0;
  int average = 0;
  int percent = 0;
  std::vector<PhraseStat> phrases;
};

struct WordStat {
  std::string text;
  std::string translation;
  int high = 0;
  int attempts = 0;
  int last[5] = {};
};

struct MissionStat {
  std::string mission;
  std::vector<CharacterStat> characters;
  std::vector<WordStat> words;  // the words tried at least once
  int wordCount = 0;            // words of the word list
};

struct LearnerProgress {
  std::string profile;
  std::vector<MissionStat> missions;
};

// Reads the progress of the session's learner in one mission (or, with an empty mission,
// every mission that has statistics). The dialogs must be loaded; the word list is built
// (again) for each mission to read its word scores.
LearnerProgress readProgress(Session& session, const std::string& mission);

enum class StatisticsDetail { Summary, Full };
// Text: the summary lines, with Full also every record and every word tried.
void printProgress(const LearnerProgress& progress, std::FILE* out, StatisticsDetail detail);
// The session's current mission, as the demo ends with it.
void printStatistics(Session& session, std::FILE* out, StatisticsDetail detail);
// A self-contained HTML page (inline CSS and SVG, nothing fetched) with a bar chart per
// character and the word scores.
std::string progressHtml(const LearnerProgress& progress);

}  // namespace kivtalk

#endif
