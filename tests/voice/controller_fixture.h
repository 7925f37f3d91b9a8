#ifndef KIV_TESTS_VOICE_CONTROLLER_FIXTURE_H
#define KIV_TESTS_VOICE_CONTROLLER_FIXTURE_H

// A controller in the library state whose language map holds one grammar on the scripted
// engine; the session is built by the test (KivInitializeVoiceRecognition).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "asr/scripted_session.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"

namespace kiv::test {

// Adds an entry the way the language map does, with texts the controller releases.
inline void addEntry(KivVoiceRecognition* controller, const std::string& grammarPath,
                     const std::string& acousticDataPath = kScriptedAcousticData) {
  LanguageMapEntry& entry = controller->languageMap[controller->languageMapCount++];
  entry.language = mallocWide("Spanish Compact");
  entry.acousticDataPath = mallocWide(acousticDataPath);
  entry.grammarPath = mallocWide(grammarPath);
  entry.grammarForm = 0;
}

class Controller : public testing::Test {
 protected:
  void SetUp() override {
    useScriptedBackends();
    writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}, {"pedro-a2", "adios"}});
    controller_ = new KivVoiceRecognition();
    kiv::state().voiceRecognition = controller_;
    addEntry(controller_, "dialogs/pedro.bnf");
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  // KivInitializeVoiceRecognition, with the engine's records empty after it.
  void bringUp() {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(KivInitializeVoiceRecognition());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(KivIsVoiceRecognitionInitialized());
    kivEngineScriptReset();
    kivAudioInScriptReset();
  }

  _ASRUserData* record() { return controller_->getUserData(); }

  // Launches the thread and waits until its loop captures.
  void launchAndWait() {
    KivLaunchVoiceRecognitionThread();
    waitFor([this] { return controller_->isVoiceRecognitionOn(); }, "the loop to run");
  }

  // Waits until no recognizer thread runs.
  static void waitForThreadEnd() {
    waitFor([] { return !kiv::state().recognizerRunning.load(); }, "the recognizer thread to end");
  }

  KivVoiceRecognition* controller_ = nullptr;
};

}  // namespace kiv::test

#endif
