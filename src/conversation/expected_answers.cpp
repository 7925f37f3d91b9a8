/*
 * Prepares the answers of one phrase so that many results can be judged against them cheaply. Each
 * player phrase is stripped of the bytes normalisation deletes and folded, then measured against
 * the first comparable answer.
 */
#include "conversation/expected_answers.h"

#include <algorithm>

#include "conversation/result_text.h"
#include "grammar/normalize_phrase_text.h"

namespace kiv::conversation {

namespace {

// The bytes the normalisation deletes, taken from it byte by byte so that the two never
// disagree.
struct DeletedBytes {
  bool deleted[256] = {};
  DeletedBytes() {
    // Starts at 1 because byte 0 is the terminator and would make an empty text.
    for (int byte = 1; byte < 256; ++byte) {
      char text[2] = {static_cast<char>(byte), '\0'};
      kiv::normalizePhraseText(text);
      deleted[byte] = text[0] == '\0';
    }
  }
};

const DeletedBytes& deletedBytes() {
  static const DeletedBytes bytes;
  return bytes;
}

// The text normalised, as far as a result can reach, and folded, in one pass.
void prepareText(const char* text, ExpectedAnswers::Entry* entry) {
  const DeletedBytes& bytes = deletedBytes();
  std::size_t length = 0;
  // The limit counts kept bytes, not bytes read, and leaves room for the terminator; deleted bytes
  // take up no space.
  for (const char* c = text != nullptr ? text : ""; *c != '\0' && length < sizeof entry->folded - 1; ++c) {
    if (!bytes.deleted[static_cast<unsigned char>(*c)]) entry->folded[length++] = *c;
  }
  entry->folded[length] = '\0';
  entry->length = length;
  foldAsciiCase(entry->folded, length);
}

}  // namespace

void ExpectedAnswers::prepare(const KivCharacter* character, const KivPhrase* phrase) {
  // Only the phrase's address is compared, so an instance must not be reused after the responses
  // or the character change.
  if (phrase == phrase_) return;
  phrase_ = phrase;
  count_ = phrase->getResponseCount();
  if (count_ > KivPhrase::maxResponses) count_ = KivPhrase::maxResponses;
  for (int j = 0; j < count_; ++j) {
    Entry& entry = entries_[j];
    entry.label = phrase->getResponse(j);
    entry.answer = entry.label != nullptr ? character->getPlayerPhrase(entry.label) : nullptr;
    entry.comparable = entry.answer != nullptr;
    if (entry.comparable) prepareText(entry.answer->get(), &entry);
  }
  first_ = -1;
  for (int j = 0; j < count_; ++j) {
    Entry& entry = entries_[j];
    if (!entry.comparable) continue;
    if (first_ < 0) first_ = j;
    const Entry& first = entries_[first_];
    // For "nada" first and "nunca" second this gives 1; the first answer, compared with itself,
    // gets its full length.
    entry.shared = sharedBeginning(first.folded, entry.folded, std::min(first.length, entry.length));
  }
}

}  // namespace kiv::conversation
