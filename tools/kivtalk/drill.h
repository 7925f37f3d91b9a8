#ifndef KIVTALK_DRILL_H
#define KIVTALK_DRILL_H

#include <string>
#include <vector>

class KivWord;

#include "session.h"

namespace kivtalk {

struct WordView {
  bool exists = false;
  std::string text;
  std::string translation;
  std::string phonetic;
  std::string partOfSpeech;
  std::vector<std::string> characters;  // whose dialogs hold the word
  int lastScores[5] = {};               // hundredths, oldest first; 0 for an empty place
  int highScore = 0;
  int attempts = 0;
  std::string audioFile;
};

struct DrillOutcome {
  std::vector<Heard> heard;
  bool matched = false;
  std::string word;  // the word that was asked
  int score = 0;     // hundredths
};

// The library's sort orders; Due puts the words whose review has come first.
enum class DrillOrder { Alphabetical = 0, Random = 1, DialogOrder = 2, Due = 3 };
inline constexpr int kDrillOrders = 4;

const char* orderName(DrillOrder order);
// The part-of-speech bits with their names, in KivPartOfSpeechFilter order.
struct PartOfSpeechBit {
  int bit;
  const char* name;
};
const std::vector<PartOfSpeechBit>& partsOfSpeech();

// The classroom drill over the word list of every loaded dialog: the learner says the word
// shown, the library judges it (classroom mode of KivCheckVRResult) and moves on; kivtalk
// keeps each word's score and saves the word statistics.
class Drill {
 public:
  // Builds the word list (once), switches the library to classroom mode and listens for the
  // words. Returns the number of words.
  int enter(const Session::Progress& progress);
  // Back to conversations: classroom mode off; the caller selects its character again.
  void leave();
  bool active() const { return active_; }

  WordView current();
  WordView next();
  WordView previous();
  void setOrder(DrillOrder order);
  DrillOrder order();
  void toggleCharacter(int slot);
  bool characterOn(int slot);
  void togglePartOfSpeech(int bit);
  int partOfSpeechFilter();
  int wordCount() const { return count_; }
  // The words the filters let through.
  int shownCount() const;
  // How many of the words the filters admit are due for review now.
  int dueCount();

  bool pollResult(DrillOutcome* outcome);

 private:
  bool active_ = false;
  int count_ = 0;
  std::vector<KivWord*> words_;  // every word of the list, valid while the list is built
};

}  // namespace kivtalk

#endif
