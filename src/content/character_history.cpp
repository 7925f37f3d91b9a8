#include <cstdlib>
#include <cstring>

#include "content/phrase_type.h"
#include "frame/copy_text.h"
#include "frame/recognizer_start.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "platform/ascii_text.h"

// The history keeps slots 0..historyCount-1 filled and every slot beyond them null, with the
// cursor on a filled slot (0 for an empty history). Every operation below keeps it so.

namespace {

bool isEnd(const char* key) { return kiv::ascii::equalsIgnoringCase(key, KivCharacter::endKey); }

}  // namespace

void KivCharacter::setPhraseKey(const char* key) {
  if (key == nullptr || phraseKeyLock) return;
  if (isEnd(key)) {
    // The branch is over: the conversation's initiator is done, and the learner may start
    // another one by voice.
    if (KivPhrase* initiator = getCharacterPhrase(determineCharacterInitiator(false))) {
      initiator->setIsCompleted(true);
    }
    kiv::startRecognizer();
  }
  kiv::copyText(phraseKey, key);
}

const char* KivCharacter::getPhraseKey() const { return phraseKey; }

bool KivCharacter::togglePhraseKeyLock() {
  phraseKeyLock = !phraseKeyLock;
  return phraseKeyLock;
}

bool KivCharacter::getPhraseKeyLock() const { return phraseKeyLock; }

// The code part of a key follows the character's name and the hyphen.
bool KivCharacter::isErrorResponseKey(const char* key) const {
  const std::size_t prefix = std::strlen(name) + 1;
  if (std::strlen(key) <= prefix) return false;
  return phraseTypeOfLabel(key + prefix) == KivPhraseType::ErrorResponse;
}

void KivCharacter::pushPhraseKeyHistory(const char* key, bool truncate) {
  if (key == nullptr) return;
  if (truncate && historyCount > 0) clearPhraseKeyHistory(historyCursor + 1);
  if (isErrorResponseKey(key)) {
    // Error responses never enter the history; stepping back returns to the current entry.
    isErrorPhrase = true;
    return;
  }
  if (historyCount > 0 && std::strcmp(key, phraseKeyHistory[historyCount - 1]) == 0) {
    historyCursor = historyCount - 1;
    return;
  }
  if (historyCount > 0 && historyCursor != historyCount - 1) clearPhraseKeyHistory(historyCursor + 1);
  char* copy = kiv::ascii::mallocCopy(key);
  if (copy == nullptr) return;
  if (historyCount == historySize) dropOldestHistoryEntry();
  phraseKeyHistory[historyCount] = copy;
  historyCursor = historyCount;
  ++historyCount;
}

// Makes room in a full history. The cursor stays on the entry it was on (or on the new
// oldest one when the oldest itself was current).
void KivCharacter::dropOldestHistoryEntry() {
  std::free(phraseKeyHistory[0]);
  std::memmove(&phraseKeyHistory[0], &phraseKeyHistory[1], sizeof(phraseKeyHistory[0]) * (historySize - 1));
  phraseKeyHistory[historySize - 1] = nullptr;
  --historyCount;
  if (historyCursor > 0) --historyCursor;
}

const char* KivCharacter::getLastPhraseKeyHistory() {
  if (historyCursor == 0) return phraseKeyHistory[0];
  if (isErrorPhrase) {
    isErrorPhrase = false;
    return phraseKeyHistory[historyCursor];
  }
  --historyCursor;
  return phraseKeyHistory[historyCursor];
}

const char* KivCharacter::getNextPhraseKeyHistory() {
  isErrorPhrase = false;
  if (historyCursor == historySize - 1) return phraseKeyHistory[historyCursor];
  if (historyCursor + 1 >= historyCount) return nullptr;
  ++historyCursor;
  return phraseKeyHistory[historyCursor];
}

void KivCharacter::clearPhraseKeyHistory(int from) {
  if (historyCount == 0) return;
  if (from == -1) from = historyCursor;
  if (from < 0 || from >= historyCount) return;  // nothing stored there
  for (int i = from; i < historyCount; ++i) {
    std::free(phraseKeyHistory[i]);
    phraseKeyHistory[i] = nullptr;
  }
  historyCount = from;
  // The cursor stays on a kept entry: the last one before `from` when it stood on a dropped
  // one.
  if (historyCursor >= from) historyCursor = from > 0 ? from - 1 : 0;
}

int KivCharacter::getPhraseKeyHistoryCount() const { return historyCount; }
int KivCharacter::getPhraseKeyHistoryCursor() const { return historyCursor; }

const char* KivCharacter::getPhraseKeyHistoryEntry(int i) const {
  return i >= 0 && i < historyCount ? phraseKeyHistory[i] : nullptr;
}

void KivCharacter::releaseHistory() {
  for (char*& entry : phraseKeyHistory) {
    std::free(entry);
    entry = nullptr;
  }
  historyCount = 0;
  historyCursor = 0;
}

void KivCharacter::copyHistoryFrom(const KivCharacter& other) {
  releaseHistory();
  for (int i = 0; i < other.historyCount; ++i) {
    phraseKeyHistory[i] = kiv::ascii::mallocCopy(other.phraseKeyHistory[i]);
    if (phraseKeyHistory[i] == nullptr) break;  // out of memory: the entries copied so far
    historyCount = i + 1;
  }
  if (historyCount > 0)
    historyCursor = other.historyCursor < historyCount ? other.historyCursor : historyCount - 1;
}
