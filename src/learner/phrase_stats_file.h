#ifndef KIV_LEARNER_PHRASE_STATS_FILE_H
#define KIV_LEARNER_PHRASE_STATS_FILE_H

#include <cstddef>
#include <string>

class KivCharacter;
struct KivStatsData;

// A character's phrase statistics file (character name + ".stat"):
//   "# count:label:dialog:low score:high score:average score:number of attempts"
//   ""
//   "Name: %s"
//   "Dialog Count: %d"
//   "%d:%s:%s:%d:%d:%d:%d"   one record per player phrase
//   ""
//   "Percent completed: %d"
//   "Average Score: %d"
namespace kiv::learner {

// The longest line a reader of 255 characters a line takes whole; the records written fit
// in it. This library reads lines of any length.
inline constexpr std::size_t kStatsLineLimit = 255;
inline constexpr std::size_t kStatsNameSize = 64;

// What a statistics file adds up to.
struct StatsSummary {
  char name[kStatsNameSize] = "";  // the first word of the Name line
  int lowest = 0;                  // 0 when no record had a low score below 10000
  int highest = 0;
  int average = 0;  // of the attempted records' average scores
  int percent = 0;  // attempted records of all records
  int records = 0;  // records read whole
};

// Reads the file's records. With a character, each record's player phrase takes over the
// scores (records of other labels are passed over); with data, the records fill data[0],
// data[1], ... up to dataSlots of them, and later records are not stored. A record's text
// is all between its label and its last four fields, so a text holding ":" reads back whole.
StatsSummary readPhraseStatistics(const unsigned char* bytes, std::size_t size, KivCharacter* character,
                                  KivStatsData* data, int dataSlots);

// The number on the file's first "Dialog Count" line; false when there is none.
bool readDialogCount(const unsigned char* bytes, std::size_t size, int* count);

// The number of record lines the file can hold at most, to size a copy of its records.
int countRecordLines(const unsigned char* bytes, std::size_t size);

// The whole file for the character's player phrases as they stand. Each record reads back
// as written, also by a reader of 255 characters a line: a text that would make the line
// longer is cut to fit, and a line end in a text is written as a blank.
std::string formatPhraseStatistics(KivCharacter& character);

// "name low high average percent%", the scores in units.
void formatSummary(const StatsSummary& summary, char* line, std::size_t size);

}  // namespace kiv::learner

#endif
