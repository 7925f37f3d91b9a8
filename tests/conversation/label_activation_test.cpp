// Which answers the engine listens for: all of the character's player phrases from its
// selection on, or those of the current phrase only, requested with the expected answers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "conversation/recognition_fixture.h"
#include "kivApi/frame.h"
#include "lhs/kiv_audioin_script.h"

namespace {

using kiv::test::Recognition;

// The flags of the last label activation, by label (0: listened for, 1: not).
std::map<std::string, int> lastActivation() {
  std::map<std::string, int> flags;
  // The script counts activations from the start, so the latest has index count - 1. With none yet
  // the map stays empty and that subtraction is never made.
  const std::uint32_t count = kivEngineScriptActivationCount();
  if (count == 0) return flags;
  // Turns the pairs round to label and flag, so the tests compare without regard to the order in
  // which labels were sent.
  for (const auto& [flag, text] : kiv::test::activation(count - 1)) flags[text] = flag;
  return flags;
}

TEST_F(Recognition, SelectingListensForEveryPlayerPhrase) {
  const std::map<std::string, int> expected = {{"pedro-u1", 0}, {"pedro-u2", 0}, {"pedro-u3", 0}};
  EXPECT_EQ(lastActivation(), expected);
}

// The request goes out from KivGetPlayerPhrases, not from the change of mode or key. Phrase c1
// expects only u3; the other labels are still sent, flagged 1.
TEST_F(Recognition, PerPhraseListeningHearsOnlyTheExpectedAnswers) {
  KivSetActivateAllPlayerLabels(false);
  character()->setPhraseKey("pedro-c1");
  KivPhrase* answers[10] = {};
  KivGetPlayerPhrases(answers);
  const std::map<std::string, int> expected = {{"pedro-u1", 1}, {"pedro-u2", 1}, {"pedro-u3", 0}};
  EXPECT_EQ(lastActivation(), expected);
  EXPECT_EQ(answers[0], player("u3"));
}

// The answers are still filled in; only the request to the engine is left out, so the activation
// count stays the same.
TEST_F(Recognition, ListeningForAllAnswersRequestsNoLabelsPerPhrase) {
  const std::uint32_t before = kivEngineScriptActivationCount();
  KivPhrase* answers[10] = {};
  KivGetPlayerPhrases(answers);
  EXPECT_EQ(kivEngineScriptActivationCount(), before);
  EXPECT_EQ(answers[1], player("u2"));
}

// Neither a new audio opening nor a new activation may appear, as either would mean that
// recognition had been restarted.
TEST_F(Recognition, SelectingTheCurrentCharacterAgainLeavesRecognitionRunning) {
  const std::uint32_t opened = kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN);
  const std::uint32_t activations = kivEngineScriptActivationCount();
  KivSetCharacter(character());
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_OPEN), opened);
  EXPECT_EQ(kivEngineScriptActivationCount(), activations);
  EXPECT_TRUE(kiv::state().voiceRecognition->isVoiceRecognitionOn());
}

TEST_F(Recognition, DeselectingStopsRecognition) {
  KivSetCharacter(nullptr);
  // The recognizer ends on its own thread, so the state is polled before the check below.
  kiv::test::waitFor([] { return !kiv::state().recognizerRunning.load(); }, "the recognizer thread to end");
  EXPECT_FALSE(kiv::state().voiceRecognition->isVoiceRecognitionOn());
}

}  // namespace
