// Bringing the engine session up and taking it down, with the failures that leave the process
// able to try again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "asr/adapter.h"
#include "voice/controller_fixture.h"

namespace {

using kiv::test::Controller;
using kiv::test::waitFor;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST_F(Controller, InitializeBuildsTheSessionAndListsItsLabels) {
  // The library prints its errors to standard output, so an empty capture means that no step of
  // the initialisation complained.
  CaptureStdout();
  EXPECT_TRUE(KivInitializeVoiceRecognition());
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
  ASSERT_NE(record(), nullptr);
  EXPECT_EQ(record()->labelCount, 2);
  // The loop counts as ended before any thread was launched, so taking the session down at this
  // point has nothing to wait for.
  EXPECT_EQ(record()->loopEnded, 1);
  EXPECT_EQ(record()->grammarCount, 1);
  EXPECT_EQ(controller_->savedUserData->trailingSilence, 300);
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
}

// The second call has to be silent, and the message goes to standard error, unlike the session
// errors.
TEST_F(Controller, StartingTheEngineTwiceReportsItOnce) {
  CaptureStderr();
  KivStartVoiceRecognitionEngine();
  KivStartVoiceRecognitionEngine();
  EXPECT_EQ(GetCapturedStderr(), "Voice Recognition Initialized.\n");
}

// Without the fixture there is no controller in the state. Initialising makes one, finds no entry
// in its language map and fails, but leaves the controller in place for a later try.
TEST(EngineWithoutController, InitializingCreatesTheControllerAndAnEmptyMapFails) {
  CaptureStdout();
  EXPECT_FALSE(KivInitializeVoiceRecognition());
  GetCapturedStdout();
  ASSERT_NE(kiv::state().voiceRecognition, nullptr);
  EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
  EXPECT_TRUE(kiv::state().voiceRecognition->isErrorResponseEnabled());
  // Taking down a controller that never had a session succeeds and empties the pointer in the
  // state.
  EXPECT_TRUE(KivUnInitializeVoiceRecognition());
  EXPECT_EQ(kiv::state().voiceRecognition, nullptr);
}

TEST_F(Controller, AMissingAcousticDataFileIsReportedAndCanBeTriedAgain) {
  // The entry made in SetUp still names this file, so only the reading of the acoustic data can
  // fail.
  std::remove(kiv::test::kScriptedAcousticData);
  CaptureStdout();
  EXPECT_FALSE(KivInitializeVoiceRecognition());
  EXPECT_EQ(
      GetCapturedStdout(),
      "Error(_ReadFileToMem): Invalid file handle\nError(asrInitialize): Could not read acoustic data.\n");
  EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
  kiv::test::writeScriptedAcousticData();
  CaptureStdout();
  // The second try runs on the same controller, so the failed one must have left nothing behind
  // that stands in its way.
  EXPECT_TRUE(controller_->initialize());
  GetCapturedStdout();
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
}

TEST_F(Controller, ASessionThatCannotRecogniseIsReportedAsFailedAndLeavesNoInstance) {
  struct Case {
    const char* name;
    // Used only if failingCall is null; the other cases get the working descriptor.
    std::string acousticData;  // the descriptor's bytes
    const char* failingCall;   // or an engine call made to fail
    const char* line;
  };
  // The first three cases fail through the contents of the descriptor, the last two through an
  // engine call. The binary one is given its length of 8, because it ends in zero bytes that would
  // otherwise be lost.
  const Case cases[] = {
      {"empty descriptor", "", nullptr, "the descriptor is empty"},
      {"binary descriptor",
       std::string("\x7f"
                   "ELF\x02\x01\x00\x00",
                   8),
       nullptr, "Error(lhs_Initialize): '"},
      {"missing model", "backend = pocketsphinx\nmodel = /nowhere/model\n", nullptr,
       "model directory '/nowhere/model' does not exist"},
      {"recogniser not made", "", "lhs_asrCreateRec", "Error(lhs_asrCreateRec): '"},
      {"no context", "", "lhs_asrCreateCtxFromGrammarHandles",
       "Error(lhs_asrCreateCtxFromGrammarHandles): '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failingCall != nullptr) {
      kiv::test::writeScriptedAcousticData();
      // The script is reset before the failure is arranged, so that only the call named by this
      // case fails.
      kivEngineScriptReset();
      kivEngineScriptFailCall(c.failingCall, 0, LHS_E_MODEL);
    } else {
      kiv::test::writeFile(kiv::test::kScriptedAcousticData, c.acousticData);
    }
    CaptureStdout();
    EXPECT_FALSE(KivInitializeVoiceRecognition());
    // Only part of the line is compared, since the text the engine adds after it is not fixed
    // here.
    EXPECT_THAT(GetCapturedStdout(), HasSubstr(c.line));
    EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
    // The arranged failure is cleared here, otherwise it would also hit the next case or the final
    // good start.
    kivEngineScriptReset();
  }
  // Mended, the same controller comes up.
  kiv::test::writeScriptedAcousticData();
  CaptureStdout();
  EXPECT_TRUE(KivInitializeVoiceRecognition());
  GetCapturedStdout();
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
}

TEST_F(Controller, ADamagedSpeechModelFailsTheSessionAndTheProcessGoesOn) {
  const std::filesystem::path model = "/usr/share/pocketsphinx/model/en-us/en-us";
  if (!std::filesystem::exists(model / "mdef"))
    GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
  // The packaged model with an empty mdef, which PocketSphinx answers with exit().
  std::filesystem::create_directories("damaged");
  for (const auto& entry : std::filesystem::directory_iterator(model)) {
    // mdef is left out of the links on purpose: writing the empty file below through a link would
    // empty the installed model's own file.
    if (entry.path().filename() != "mdef")
      std::filesystem::create_symlink(entry.path(), "damaged" / entry.path().filename());
  }
  kiv::test::writeFile("damaged/mdef", "");
  kiv::test::writeFile(
      kiv::test::kScriptedAcousticData,
      "backend = pocketsphinx\nmodel = " + std::filesystem::absolute("damaged").string() + "\n");
  CaptureStdout();
  EXPECT_FALSE(KivInitializeVoiceRecognition());
  // Reaching this line already shows that the exit() did not end the test process.
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("cannot be used: loading it ended in a fatal error"));
  EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
}

TEST_F(Controller, TheRegisteredGrammarsOutliveTakingTheEngineDown) {
  bringUp();
  // The lambdas capture nothing and so convert to plain function pointers; the first also drops
  // the result of the call, so both have one type.
  const std::vector<void (*)()> takeDowns = {[] { KivUnInitializeVoiceRecognition(); },
                                             [] { KivDestroyVoiceRecognitionEngine(); }};
  // The second round takes down the session that the first round brought up, so the grammars must
  // survive twice in a row.
  for (const auto takeDown : takeDowns) {
    takeDown();
    ASSERT_EQ(kiv::state().voiceRecognition, nullptr);
    CaptureStdout();
    EXPECT_TRUE(KivInitializeVoiceRecognition());
    GetCapturedStdout();
    // Taking the engine down released the old controller, so the fixture's pointer has to be
    // renewed before record() reads through it.
    controller_ = kiv::state().voiceRecognition;
    ASSERT_NE(controller_, nullptr);
    EXPECT_EQ(controller_->getLanguageMapCount(), 1);
    EXPECT_EQ(record()->grammarCount, 1);
    EXPECT_EQ(record()->labelCount, 2) << "the loaded character is heard again";
  }
}

TEST_F(Controller, AGrammarThatCannotBeReadOrCompiledFailsTheSession) {
  // The zero bytes are part of the file, which is why the length is given. The file can be read,
  // so the failure comes from compiling the grammar.
  kiv::test::writeFile("dialogs/broken.bnf", std::string("n\0o\0", 4));
  kiv::test::addEntry(controller_, "dialogs/broken.bnf");
  CaptureStdout();
  EXPECT_FALSE(controller_->initialize());
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Error(lhs_asrCreateGrmFromText): '"));

  // Setting the count back to 1 makes addEntry fill index 1 again. The texts there are freed
  // first, as the entry would otherwise lose the only pointers to them.
  controller_->languageMapCount = 1;
  std::free(controller_->languageMap[1].language);
  std::free(controller_->languageMap[1].acousticDataPath);
  std::free(controller_->languageMap[1].grammarPath);
  // The entry is emptied so that it keeps no pointers to the freed texts.
  controller_->languageMap[1] = LanguageMapEntry{};
  kiv::test::addEntry(controller_, "dialogs/absent.bnf");
  CaptureStdout();
  EXPECT_FALSE(controller_->initialize());
  EXPECT_THAT(GetCapturedStdout(),
              HasSubstr("Error(asrCreateGrammarAndContext): Could not read grammar file.\n"));
  // The failed sessions were taken down: a good map works at once.
  controller_->languageMapCount = 1;
  std::free(controller_->languageMap[1].language);
  std::free(controller_->languageMap[1].acousticDataPath);
  std::free(controller_->languageMap[1].grammarPath);
  controller_->languageMap[1] = LanguageMapEntry{};
  CaptureStdout();
  EXPECT_TRUE(controller_->initialize());
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(Controller, InitializingAgainTakesTheEarlierSessionDownAfterItsLoop) {
  bringUp();
  launchAndWait();
  kiv::test::writeGrammar("dialogs/wordList.bnf", "wordList", {{"wordList", "casa"}});
  kiv::test::addEntry(controller_, "dialogs/wordList.bnf");
  // The running loop is told to stop first; initialize then waits for its end before it closes
  // anything the loop uses.
  controller_->stopRecognition();
  CaptureStdout();
  EXPECT_TRUE(controller_->initialize());
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  // The old loop had ended before its chain was closed; then the whole session went.
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_CLOSE), 1u);
  // bringUp emptied the engine's records, so these counts cover only the take-down. One grammar is
  // closed because the old session had one, while the new session holds two.
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrGrmClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_UnInitialize"), 1u);
  EXPECT_EQ(record()->grammarCount, 2);
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
}

// Stopping waits for the loop, then closes the audio input and the recogniser once each, and
// leaves the rest of the session to the later take-down.
TEST_F(Controller, StoppingRecognitionClosesTheChainAfterTheLoop) {
  bringUp();
  launchAndWait();
  KivStopVoiceRecognition();
  EXPECT_FALSE(controller_->isVoiceRecognitionOn());
  EXPECT_EQ(kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_CLOSE), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecClose"), 1u);
  // Taking the rest down later closes nothing twice.
  CaptureStdout();
  // The part already closed must be skipped without an error line, hence the empty capture and the
  // unchanged count.
  KivDestroyVoiceRecognitionEngine();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecClose"), 1u);
}

// No stop is requested beforehand, so destroying has to end the loop itself and wait for it before
// it releases what the thread still uses.
TEST_F(Controller, DestroyingTheEngineWaitsForTheLoopAndTakesEverythingDown) {
  bringUp();
  launchAndWait();
  CaptureStdout();
  KivDestroyVoiceRecognitionEngine();
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(kiv::state().voiceRecognition, nullptr);
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
  EXPECT_FALSE(KivIsVoiceRecognitionInitialized());
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_UnInitialize"), 1u);
}

// Unlike the test before, nothing waits for the loop to capture, so the thread may still be on its
// way there when the engine is destroyed. A wait that looked only for a running loop could miss
// it.
TEST_F(Controller, DestroyingRightAfterALaunchWaitsForTheThread) {
  bringUp();
  KivLaunchVoiceRecognitionThread();
  KivDestroyVoiceRecognitionEngine();
  EXPECT_FALSE(kiv::state().recognizerRunning.load());
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
}

}  // namespace
