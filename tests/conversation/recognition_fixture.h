#ifndef KIV_TESTS_CONVERSATION_RECOGNITION_FIXTURE_H
#define KIV_TESTS_CONVERSATION_RECOGNITION_FIXTURE_H

// The greeting dialog selected with voice recognition on the scripted engine: results are
// queued in the engine, delivered by the real recognition loop on its thread, and judged with
// KivCheckVRResult on the test's thread.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "asr/scripted_session.h"
#include "conversation/dialog_fixture.h"
#include "conversation/scripted_results.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/voice.h"
#include "support/test_support.h"

namespace kiv::test {

inline constexpr const char* kStatFile = "stats/pedro.stat";

class Recognition : public testing::Test {
 protected:
  void SetUp() override {
    useScriptedBackends();
    writeGrammar(
        "dialogs/pedro.bnf", "pedro",
        {{"pedro-u1", "hola amigo"}, {"pedro-u2", "muy bien gracias"}, {"pedro-u3", "me llamo ana"}});
    writeFile("stats/.keep", "");
    pedro_.character()->setStatFile(kStatFile);
    // Answers without "end", where a miss stays; and "end" before an answer.
    pedro_.phrase("c4", "\xBFOtra vez?", "u1 u2");
    pedro_.phrase("c5", "\xBFY bien?", "end u1");
    auto* controller = new KivVoiceRecognition();
    kiv::state().voiceRecognition = controller;
    LanguageMapEntry& entry = controller->languageMap[controller->languageMapCount++];
    entry.language = mallocWide("Spanish Compact");
    entry.acousticDataPath = mallocWide(kScriptedAcousticData);
    entry.grammarPath = mallocWide("dialogs/pedro.bnf");
    entry.grammarForm = 0;
    testing::internal::CaptureStdout();
    const bool up = KivInitializeVoiceRecognition();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(up);
    KivSetErrorResponseEnabled(true);
    KivSetCharacter(character());
    waitFor([controller] { return controller->isVoiceRecognitionOn(); }, "the loop to run");
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  // Queues one n-best result and waits until the loop has stored it.
  static void say(const std::vector<std::pair<std::string, int>>& entries,
                  const std::vector<std::vector<std::int32_t>>& wordScores = {}) {
    sayThroughScript(entries, wordScores);
  }

  // The recognition loop runs again (deselecting a character stops it).
  static void relaunch() {
    KivLaunchVoiceRecognitionThread();
    waitFor([] { return kiv::state().voiceRecognition->isVoiceRecognitionOn(); }, "the loop to run");
  }

  KivCharacter* character() { return pedro_.character(); }
  const char* key() { return pedro_.character()->getPhraseKey(); }
  KivPhrase* player(const char* code) {
    return pedro_.character()->getPlayerPhrase(pedro_.label(code).c_str());
  }
  static int threshold() { return kiv::state().voiceRecognition->getConfidenceLevel(); }

  Greeting pedro_;
};

}  // namespace kiv::test

#endif
