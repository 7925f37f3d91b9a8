#ifndef KIV_TESTS_RELIABILITY_GAME_FIXTURE_H
#define KIV_TESTS_RELIABILITY_GAME_FIXTURE_H

#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "asr/scripted_session.h"
#include "frame/kiv_state.h"
#include "grammar/normalize_phrase_text.h"
#include "helpers/sample_game.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "kivApi/voice.h"
#include "loader/dialog_content.h"

// The sample game as a host runs it: profile "lucia", mission "mercado", the characters
// pablo and luis loaded, voice recognition on the scripted engine and audio source.
namespace kiv::reliability {

inline const std::string kMissionStatistics = "Vorlant/data/profiles/lucia/statistics/mercado/";

// Polls briefly: a turn takes well under a millisecond.
template <typename Condition>
bool waitBriefly(Condition condition, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "timed out waiting for " << what;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return true;
}

// The words an engine would return for a phrase: its text as its grammar rule holds it.
inline std::string spokenText(const KivPhrase* phrase) {
  std::string text = phrase != nullptr && phrase->get() != nullptr ? phrase->get() : "";
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  kiv::normalizePhraseText(copy.data());
  return copy.data();
}

// One result through the recognition loop; waits until it is stored.
inline void say(const std::string& text, int confidence) {
  const char* texts[] = {text.c_str()};
  const std::uint32_t confidences[] = {static_cast<std::uint32_t>(confidence)};
  const std::uint32_t before = kivEngineScriptCallCount("lhs_asrResClose");
  kivEngineScriptPushResult(LHS_RESULT_RECOGNISED, 1, texts, confidences);
  kivEngineScriptPushAdvance(LHS_EVENT_RESULT, 0, 1);
  waitBriefly([before] { return kivEngineScriptCallCount("lhs_asrResClose") > before; }, "the result event");
  waitBriefly([] { return state().voiceRecognition->getResultCount() > 0; }, "the stored result");
}

inline bool loopRuns() {
  return state().voiceRecognition != nullptr && state().voiceRecognition->isVoiceRecognitionOn();
}
inline void waitForTheLoop() { waitBriefly(loopRuns, "the loop to run"); }
inline void waitForTheLoopToEnd() {
  waitBriefly([] { return !state().recognizerRunning.load(); }, "the recognizer thread to end");
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installSampleGame();
    // Idle silence between results need not take real time.
    ::setenv("KIV_AUDIO_SPEED", "500", 1);
    KivInitialize();
    KivLoadProfiles();
    KivSetCurrentProfile("lucia");
    KivSetCurrentMission("mercado");
    testing::internal::CaptureStdout();
    characters_.push_back(KivLoadDialog("pablo", "Vorlant\\data\\dialogs\\pablo.txt"));
    characters_.push_back(KivLoadDialog("luis", "Vorlant\\data\\dialogs\\luis.dlg"));
    const bool up = bringUp ? KivInitializeVoiceRecognition() : true;
    testing::internal::GetCapturedStdout();
    ASSERT_NE(characters_[0], nullptr);
    ASSERT_NE(characters_[1], nullptr);
    ASSERT_TRUE(up);
    KivSetErrorResponseEnabled(true);
    kivEngineScriptReset();
  }

  // The library keeps loaded characters and profiles for good; the test, as their host,
  // destroys them.
  void TearDown() override {
    KivSetCharacter(nullptr);
    KivDestroyVoiceRecognitionEngine();
    KivState& s = state();
    for (int i = 0; i < s.characterCount; ++i) kiv::loader::destroyDialogContent(s.characters[i], {});
    KivUninitialize();
    for (KivProfilePItem* item = s.profileTable.First(); item != nullptr; item = s.profileTable.Next(item))
      delete item->record;
    s.profileTable.Reset();
  }

  void select(int index) {
    KivSetCharacter(characters_[static_cast<std::size_t>(index)]);
    waitForTheLoop();
  }

  // Says the first expected answer, confidently, and judges it.
  static bool answer() {
    if (KivGetPlayerPhraseCount() == 0) return false;
    say(spokenText(KivGetPlayerPhrase(0)), 9000);
    return KivCheckVRResult();
  }

  bool bringUp = true;  // a test of the set-up itself clears it in its constructor
  std::vector<KivCharacter*> characters_;
};

}  // namespace kiv::reliability

#endif
