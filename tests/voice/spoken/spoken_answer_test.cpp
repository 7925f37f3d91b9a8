// One spoken answer end to end on the PocketSphinx backend: a synthesised Spanish answer
// dropped into the spool source reaches the controller's record as its best result.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "asr/adapter.h"
#include "support/speech.h"
#include "voice/controller_fixture.h"

namespace {

using kiv::test::waitFor;

constexpr const char* kAcousticData = "data/pocketsphinx.dat";
constexpr const char* kSpool = "spool";

TEST(SpokenAnswer, ASpokenAnswerBecomesTheBestResult) {
  // The descriptor's defaults name the packaged en-us model; the grammar words get their
  // pronunciations from the engine's Spanish rules.
  kiv::test::writeFile(kAcousticData, "backend = pocketsphinx\n");
  const std::string goodMorning = std::string("buenos d\xed") + "as";  // ISO 8859-1
  kiv::test::writeGrammar(
      "dialogs/pedro.bnf", "pedro",
      {{"pedro-a1", goodMorning}, {"pedro-a2", "me llamo juan"}, {"pedro-a3", "adi\xf3s"}});
  kiv::test::writeFile(std::string(kSpool) + "/.keep", "");
  ::setenv("KIV_AUDIO_IN", (std::string("spool:") + kSpool).c_str(), 1);
  ::setenv("KIV_AUDIO_SPEED", "2", 1);

  auto* controller = new KivVoiceRecognition();
  kiv::state().voiceRecognition = controller;
  kiv::test::addEntry(controller, "dialogs/pedro.bnf", kAcousticData);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(KivInitializeVoiceRecognition());
  ASSERT_TRUE(KivIsVoiceRecognitionInitialized()) << testing::internal::GetCapturedStdout();
  const char* labels[] = {"pedro-a1", "pedro-a2", "pedro-a3"};
  asrActivateLabels(controller->getUserData(), labels, 3);
  KivLaunchVoiceRecognitionThread();
  waitFor([controller] { return controller->isVoiceRecognitionOn(); }, "the loop to run");

  ASSERT_TRUE(kiv::test::speakInto(kSpool, "me llamo Juan"));
  waitFor([controller] { return controller->getResultCount() > 0; }, "a result", 120);
  char best[kAsrResultTextSize] = "";
  int confidence = -1;
  const bool stored = controller->copyResult(0, best, sizeof best, &confidence);
  KivDestroyVoiceRecognitionEngine();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(stored) << out;
  EXPECT_STREQ(best, "me llamo juan") << out;
  EXPECT_GE(confidence, 0);
}

}  // namespace
