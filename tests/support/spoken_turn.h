#ifndef KIV_TESTS_SUPPORT_SPOKEN_TURN_H
#define KIV_TESTS_SUPPORT_SPOKEN_TURN_H

// One turn of a game held by voice, as a host's frame loop sees it: wait for the recognition
// loop's result, then judge it. Header only: the tests that use it link the library's
// conversation subsystem themselves.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/conversation.h"
#include "kivApi/voice.h"
#include "support/speech.h"

namespace kiv::test {

// Waits at most `patience` for the loop's next result and has KivCheckVRResult judge it, as
// the host's poll would; prints what was heard after `said`. Returns what KivCheckVRResult
// returned (false also when no result came); the best text heard goes to *heard.
inline bool judgeNextResult(const std::string& said, std::chrono::seconds patience,
                            std::string* heard = nullptr) {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (controller->getResultCount() == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  char best[kAsrResultTextSize] = "";
  int confidence = 0;
  controller->copyResult(0, best, sizeof best, &confidence);
  if (heard != nullptr) *heard = best;
  const bool moved = KivCheckVRResult();
  std::printf("%s: heard \"%s\" (%d), %s\n", said.c_str(), latin1ToUtf8(best).c_str(), confidence,
              moved ? "moved" : "no move");
  return moved;
}

// Whether the current phrase key is one of the character's error responses.
inline bool onErrorResponse(KivCharacter* character) {
  return character->getCharacterErrorResponse(character->getPhraseKey()) != nullptr;
}

// After the character's error response the host returns to the phrase that was asked:
// recorded, the error response sets the history's error flag, so that the step back stays on
// the current entry.
inline void returnFromErrorResponse(KivCharacter* character) {
  KivPushPhraseKeyHistory(character->getPhraseKey());
  KivLastPhraseKey();
}

}  // namespace kiv::test

#endif
