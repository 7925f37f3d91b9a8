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
#include "support/spoken_turn.h"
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
    if (!speakInto(kSpool, latin1Text, voice, 140)) {
      ADD_FAILURE() << "espeak-ng failed";
      return false;
    }
    return judgeNextResult("said \"" + latin1ToUtf8(latin1Text) + "\" (" + voice + ")",
                           std::chrono::seconds(120));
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
