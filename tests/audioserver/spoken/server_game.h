#ifndef KIV_TESTS_AUDIOSERVER_SERVER_GAME_H
#define KIV_TESTS_AUDIOSERVER_SERVER_GAME_H

// The sample game as a host runs it, listening on the default capture device, which is a
// sound server of the test's own: synthesised answers are played into the server's sink and
// heard through its monitor, exactly the road a learner's microphone takes.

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
#include "sound_server.h"
#include "support/speech.h"
#include "support/spoken_turn.h"
#include "support/test_support.h"

namespace kiv::test {

inline const NullSink kMicrophone{"kiv_room", "Classroom_Microphone", 16000, 1};

class ServerGame : public testing::Test {
 protected:
  void SetUp() override {
    if (!server_.start({kMicrophone})) GTEST_SKIP() << "no sound server could be started: " << server_.why();
    std::filesystem::copy(sourcePath("examples/game"), ".", std::filesystem::copy_options::recursive);
    ::unsetenv("KIV_AUDIO_IN");
    ::unsetenv("KIV_AUDIO_SPEED");
    KivLoadProfiles();
    KivSetCurrentProfile("lucia");
    KivSetCurrentMission("madrid");
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  static void bringUpVoice() {
    ASSERT_NE(kiv::state().voiceRecognition, nullptr);
    ASSERT_TRUE(KivInitializeVoiceRecognition());
  }

  // The recording of a text, made once per text and voice.
  static std::string recording(const std::string& latin1Text, const std::string& voice) {
    static int made = 0;
    const std::string path = workDirectory() + "/said-" + std::to_string(++made) + ".wav";
    return synthesizeSpanish(latin1Text, path, voice, 140) ? path : "";
  }

  // Waits (boundedly) for the loop to listen: the device is open and capturing.
  static bool waitUntilListening() {
    KivVoiceRecognition* controller = kiv::state().voiceRecognition;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!controller->isVoiceRecognitionOn()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Plays the text into the microphone's sink and waits for the loop's result; then the host's
  // poll judges it. Returns what KivCheckVRResult returned; false also when no result came.
  // The best text heard goes to *heard.
  bool sayOnce(const std::string& latin1Text, const std::string& voice, std::string* heard = nullptr) {
    if (!waitUntilListening()) {
      ADD_FAILURE() << "the loop is not listening";
      return false;
    }
    // A learner starts speaking a moment after the microphone opens, not at its first sample.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string wav = recording(latin1Text, voice);
    if (wav.empty() || !server_.play(wav, kMicrophone.name)) {
      ADD_FAILURE() << "espeak-ng or paplay failed";
      return false;
    }
    return judgeNextResult("said \"" + latin1ToUtf8(latin1Text) + "\" (" + voice + ")",
                           std::chrono::seconds(60), heard);
  }

  // Says a text until the conversation moves on other than to an error response.
  bool answer(KivCharacter* character, const std::string& latin1Text) {
    for (const char* voice : {"es", "es-419", "es+f3", "es"}) {
      if (sayOnce(latin1Text, voice)) {
        if (!onErrorResponse(character)) return true;
        returnFromErrorResponse(character);
      }
    }
    return false;
  }

  SoundServer server_;
};

}  // namespace kiv::test

#endif
