#ifndef KIV_TESTS_E2E_SPOKEN_GAME_H
#define KIV_TESTS_E2E_SPOKEN_GAME_H

// The sample game as a host runs it by voice: its files copied into the test's directory, a
// learner and mission chosen, the microphone replaced by a spool directory that synthesised
// answers are dropped into, and the host's frame loop polling KivCheckVRResult.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/voice.h"
#include "support/speech.h"
#include "support/test_support.h"

namespace kiv::test {

inline constexpr const char* kSpool = "spool";

class SpokenGame : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(sourcePath("examples/game"), ".", std::filesystem::copy_options::recursive);
    writeFile(std::string(kSpool) + "/.keep", "");
    ::setenv("KIV_AUDIO_IN", (std::string("spool:") + kSpool).c_str(), 1);
    ::setenv("KIV_AUDIO_SPEED", "4", 1);
    KivLoadProfiles();
    KivSetCurrentProfile("lucia");
    KivSetCurrentMission("madrid");
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  // The engine up over every grammar registered so far.
  static void bringUpVoice() {
    ASSERT_NE(kiv::state().voiceRecognition, nullptr);
    ASSERT_TRUE(KivInitializeVoiceRecognition());
  }

  // Speaks text into the spool and waits for the loop's result; then the host's poll judges
  // it. Returns what KivCheckVRResult returned; false also when no result came.
  static bool sayOnce(const std::string& latin1Text, const std::string& voice) {
    KivVoiceRecognition* controller = kiv::state().voiceRecognition;
    if (!speakInto(kSpool, latin1Text, voice, 140)) {
      ADD_FAILURE() << "espeak-ng failed";
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (controller->getResultCount() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char best[kAsrResultTextSize] = "";
    int confidence = 0;
    controller->copyResult(0, best, sizeof best, &confidence);
    const bool moved = KivCheckVRResult();
    std::printf("said \"%s\" (%s): heard \"%s\" (%d), %s\n", latin1ToUtf8(latin1Text).c_str(), voice.c_str(),
                latin1ToUtf8(best).c_str(), confidence, moved ? "moved" : "no move");
    return moved;
  }

  // Whether the current phrase key is one of the character's error responses.
  static bool onErrorResponse(KivCharacter* character) {
    return character->getCharacterErrorResponse(character->getPhraseKey()) != nullptr;
  }

  // After the character's error response the host returns to the phrase that was asked:
  // recorded, the error response sets the history's error flag, so that the step back stays
  // on the current entry.
  static void returnFromErrorResponse(KivCharacter* character) {
    KivPushPhraseKeyHistory(character->getPhraseKey());
    KivLastPhraseKey();
  }

  // Says a text until the conversation moves on other than to an error response.
  static bool answer(KivCharacter* character, const std::string& latin1Text) {
    for (const char* voice : {"es", "es-419", "es+f3", "es"}) {
      if (sayOnce(latin1Text, voice)) {
        if (!onErrorResponse(character)) return true;
        returnFromErrorResponse(character);
      }
    }
    return false;
  }
};

}  // namespace kiv::test

#endif
