#ifndef KIVTALK_TRANSCRIPT_H
#define KIVTALK_TRANSCRIPT_H

#include <cstdio>
#include <string>
#include <vector>

#include "drill.h"
#include "session.h"

namespace kivtalk {

// What the display level shows beside the phrase text: 0 the text alone, 1 also the phonetic
// spelling, 2 also the translation; a level never set (the library starts at 7) shows all.
bool levelShowsPhonetic(int level);
bool levelShowsTranslation(int level);

// The line-oriented rendering shared by the plain mode and the demo. Every text is written
// as UTF-8.
class Transcript {
 public:
  explicit Transcript(std::FILE* out) : out_(out) {}

  void line(const std::string& utf8);
  void progress(const std::string& what, int done, int total);
  void phrase(const PhraseView& view, int level);
  void outcome(const Outcome& outcome);
  void word(const WordView& view);
  void drillOutcome(const DrillOutcome& outcome);
  void goals(const std::vector<GoalView>& goals);
  void tuning(const Tuning& tuning);
  void learnerSaid(const std::string& latin1, bool synthesised);
  std::FILE* stream() const { return out_; }

 private:
  void heard(const std::vector<Heard>& heard);
  std::FILE* out_;
};

// "1234" hundredths as "12.34".
std::string hundredths(int value);

// What stands for a score that does not exist yet (an answer or word never tried), in UTF-8.
inline constexpr const char* kNoScore = "\u2013";
// An answer's scores as KivGetPlayerPhraseStatistics gives them ("low / high / average /
// attempts", empty when never tried), labelled, in UTF-8: "low 60 high 94 average 80 (3
// tries)", "score 94 (1 try)", or "score \u2013 (not tried yet)".
std::string answerScores(const std::string& statistics);
// A word's last scores, oldest first, and its best, with kNoScore for the places not tried.
std::string wordScores(const WordView& word);
// A character's statistics records as Session::characterRecords gives them ("low high average
// attempts  answer", ISO 8859-1) under a header naming the columns, kNoScore for an answer
// never tried; UTF-8.
std::vector<std::string> statisticsTable(const std::vector<std::string>& records);

}  // namespace kivtalk

#endif
