#ifndef KIV_LEARNER_WORD_STATS_FILE_H
#define KIV_LEARNER_WORD_STATS_FILE_H

#include <cstddef>
#include <string>

class KivWordTable;

// The word statistics file "word.stat" of a profile and mission:
//   "# count:word:high score:prev1:prev2:prev3:prev4:prev5:number of attempts"
//   ""
//   "Word Count: %d"
//   "%d:%s:%d:%d:%d:%d:%d:%d:%d"   one record per word
//   ""
//   "Percent completed: %d"
namespace kiv::learner {

inline constexpr std::size_t kWordStatsLineLimit = 255;

// The file for the words of the table, in the order of keys (keyCount entries; an entry
// without a text or without a word is passed over), followed by the records of the earlier
// file (oldBytes, may be empty) whose words are not in the table, in their order: a session
// without some character keeps that character's word scores. Word Count and Percent
// completed are of all records written.
std::string formatWordStatistics(const KivWordTable& words, char* const* keys, int keyCount,
                                 const unsigned char* oldBytes = nullptr, std::size_t oldSize = 0);

// Gives the words of the table named in the file their high score, score history and
// attempts; the fields of a record are taken in order, as far as the record goes.
void readWordStatistics(const unsigned char* bytes, std::size_t size, const KivWordTable& words);

}  // namespace kiv::learner

#endif
