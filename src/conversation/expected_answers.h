#ifndef KIV_CONVERSATION_EXPECTED_ANSWERS_H
#define KIV_CONVERSATION_EXPECTED_ANSWERS_H

// The answers a character phrase expects, prepared once for judging many result texts: each
// response's player phrase, and its text normalised and folded to lower case as far as a
// result text can reach (results are shorter than kAsrResultTextSize).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kivApi/asr.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"

namespace kiv::conversation {

class ExpectedAnswers {
 public:
  struct Entry {
    const char* label = nullptr;  // the response label (the phrase's own text)
    KivPhrase* answer = nullptr;  // null for "end" and labels without a player phrase
    bool comparable = false;      // answer is there and its text could be prepared
    std::size_t length = 0;       // normalised length, at most kAsrResultTextSize - 1
    char folded[kAsrResultTextSize] = {};
  };

  // Prepares the responses of phrase for character; a phrase already prepared is kept.
  void prepare(const KivCharacter* character, const KivPhrase* phrase);
  int count() const { return count_; }
  const Entry& operator[](int j) const { return entries_[j]; }

  // Whether the folded result text (of length at most kAsrResultTextSize - 1) is a beginning
  // of answer j's normalised text, case ignored.
  bool begins(int j, const char* foldedResult, std::size_t length) const;

 private:
  const KivPhrase* phrase_ = nullptr;
  int count_ = 0;
  Entry entries_[KivPhrase::maxResponses];
};

// In line: it runs for every result and answer.
inline bool ExpectedAnswers::begins(int j, const char* foldedResult, std::size_t length) const {
  const Entry& entry = entries_[j];
  if (!entry.comparable || entry.length < length) return false;
  // Eight bytes a step in line: the texts are short, and most differ within the first words.
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, entry.folded + i, sizeof a);
    std::memcpy(&b, foldedResult + i, sizeof b);
    if (a != b) return false;
  }
  for (; i < length; ++i) {
    if (entry.folded[i] != foldedResult[i]) return false;
  }
  return true;
}

}  // namespace kiv::conversation

#endif
