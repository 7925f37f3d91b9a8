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
    std::size_t shared = 0;       // leading bytes it has in common with the first comparable answer
    char folded[kAsrResultTextSize] = {};
  };

  // A folded result text (of length at most kAsrResultTextSize - 1) and the leading bytes it
  // has in common with the first comparable answer. The answers of a phrase mostly begin
  // alike, and so do the results heard for them: where a text parts from that first answer
  // tells, for most answers, whether it can begin them without comparing their bytes again.
  struct Said {
    const char* folded = nullptr;
    std::size_t length = 0;
    std::size_t shared = 0;
  };

  // Prepares the responses of phrase for character; a phrase already prepared is kept.
  void prepare(const KivCharacter* character, const KivPhrase* phrase);
  int count() const { return count_; }
  const Entry& operator[](int j) const { return entries_[j]; }

  Said said(const char* foldedResult, std::size_t length) const;

  // Whether the said text is a beginning of answer j's normalised text, case ignored.
  bool begins(int j, const Said& said) const;

 private:
  const KivPhrase* phrase_ = nullptr;
  int count_ = 0;
  int first_ = -1;  // the first comparable answer; -1 for none
  Entry entries_[KivPhrase::maxResponses];
};

// How many leading bytes of a and b agree, at most limit (both readable that far): eight
// bytes a step, in line, as the texts are short and part within their first words.
inline std::size_t sharedBeginning(const char* a, const char* b, std::size_t limit) {
  std::size_t i = 0;
  for (; i + 8 <= limit; i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) break;
  }
  while (i < limit && a[i] == b[i]) ++i;
  return i;
}

inline ExpectedAnswers::Said ExpectedAnswers::said(const char* foldedResult, std::size_t length) const {
  Said said{foldedResult, length, 0};
  if (first_ >= 0) {
    const Entry& first = entries_[first_];
    said.shared = sharedBeginning(first.folded, foldedResult, length < first.length ? length : first.length);
  }
  return said;
}

// In line: it runs for every result and answer. Both texts agree with the first answer up to
// their own shared lengths. Where the answer parts from it earlier than the result does, the
// result differs from the answer there; where later, the result differs from the answer
// where it parts from the first one, unless it ends there. Only at the same place are the
// remaining bytes compared.
inline bool ExpectedAnswers::begins(int j, const Said& said) const {
  const Entry& entry = entries_[j];
  if (!entry.comparable || entry.length < said.length) return false;
  if (entry.shared != said.shared) return entry.shared > said.shared && said.shared == said.length;
  const std::size_t from = said.shared;
  return sharedBeginning(entry.folded + from, said.folded + from, said.length - from) == said.length - from;
}

}  // namespace kiv::conversation

#endif
