#include "conversation/expected_answers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "conversation/result_text.h"
#include "grammar/normalize_phrase_text.h"

namespace kiv::conversation {

namespace {

// Normalises a copy of text and keeps the first bytes that a result can reach, folded.
bool prepareText(const char* text, ExpectedAnswers::Entry* entry) {
  if (text == nullptr) text = "";
  const std::size_t size = std::strlen(text) + 1;
  char scratch[1024];
  char* copy = size <= sizeof scratch ? scratch : static_cast<char*>(std::malloc(size));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, size);
  kiv::normalizePhraseText(copy);
  std::size_t length = std::strlen(copy);
  if (length > sizeof entry->folded - 1) length = sizeof entry->folded - 1;
  std::memcpy(entry->folded, copy, length);
  entry->folded[length] = '\0';
  entry->length = length;
  foldAsciiCase(entry->folded, length);
  if (copy != scratch) std::free(copy);
  return true;
}

}  // namespace

void ExpectedAnswers::prepare(const KivCharacter* character, const KivPhrase* phrase) {
  if (phrase == phrase_) return;
  phrase_ = phrase;
  count_ = phrase->getResponseCount();
  if (count_ > KivPhrase::maxResponses) count_ = KivPhrase::maxResponses;
  for (int j = 0; j < count_; ++j) {
    Entry& entry = entries_[j];
    entry.label = phrase->getResponse(j);
    entry.answer = entry.label != nullptr ? character->getPlayerPhrase(entry.label) : nullptr;
    entry.comparable = entry.answer != nullptr && prepareText(entry.answer->get(), &entry);
  }
}

}  // namespace kiv::conversation
