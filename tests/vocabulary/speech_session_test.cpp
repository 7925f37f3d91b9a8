// The word list's speech steps on the scripted engine: its grammar, the language map entry,
// the rebuilt session and the "wordList" label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "asr/scripted_session.h"
#include "frame/kiv_state.h"
#include "kivApi/grammar.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"
#include "vocabulary/dialog_fixture.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::PhraseData;
using testing::Contains;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The tests open the file by this path; the language map names the same file with backslashes and
// a leading dot.
constexpr const char* kWordListGrammar = "Vorlant/data/dialogs/wordList.bnf";

// What f writes to standard output; failures inside f still reach the test's output.
template <typename F>
std::string stdoutOf(F f) {
  // Google Test allows one capture of standard output at a time, so f must not start another.
  // Callers keep results in variables and check them after the capture has ended.
  CaptureStdout();
  f();
  return GetCapturedStdout();
}

// Puts a zero byte after each byte, which is UTF-16LE for Latin-1 text: \xED becomes ED 00. No
// byte order mark is added, so the result can be searched for in the middle of a grammar file.
std::string utf16le(const std::string& text) {
  std::string bytes;
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// Pedro is loaded as the loader leaves a character: his grammar written and registered,
// which creates the controller, and the engine brought up.
class WordListSession : public testing::Test {
 protected:
  void SetUp() override {
    kiv::test::useScriptedBackends();
    kiv::test::writeScriptedAcousticData("data/vocon3200lngspe_compact.dat");
    // The file is only there for its folder, into which the grammars are written.
    kiv::test::writeFile("Vorlant/data/dialogs/.keep", "");
    pedro_ = dialogs_.character("pedro");
    PhraseData greeting;
    greeting.responses = {"pedro-u1"};
    // This phrase gives the words hola and amigo, and the next one buenos d\xEDas with its
    // underscore turned into a space: three words in all.
    dialogs_.phrase(pedro_, "ci1", "\xA1Hola!|amigo", greeting);
    dialogs_.phrase(pedro_, "u1",
                    "Buenos_d\xED"
                    "as");
    bool written = false;
    stdoutOf([&] {
      // The grammar has to exist before it is registered, and be registered before the engine
      // starts, so that the first session already holds it.
      written = KivCreateBNFFile(pedro_, true);
      char name[] = "pedro";
      KivCreateLanguageMap(name);
      KivInitializeVoiceRecognition();
    });
    ASSERT_TRUE(written);
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(KivIsVoiceRecognitionInitialized());
    // Forgets the engine calls made during the setup, so the counts in the tests cover only what
    // the tests do.
    kivEngineScriptReset();
  }

  void TearDown() override { KivDestroyVoiceRecognitionEngine(); }

  static KivVoiceRecognition* controller() { return kiv::state().voiceRecognition; }

  // Lists the labels of the current session, or none if there is no record. The cast to char is
  // enough for the plain ASCII labels looked for here.
  static std::vector<std::string> labels() {
    std::vector<std::string> texts;
    const _ASRUserData* record = controller()->getUserData();
    for (int i = 0; record != nullptr && i < record->labelCount; ++i) {
      std::string text;
      for (const LhsChar* c = record->labels[i].text; *c != 0; ++c) text.push_back(static_cast<char>(*c));
      texts.push_back(text);
    }
    return texts;
  }

  // The labels of the engine's last activation that may be recognised.
  static std::vector<std::string> lastActivated() {
    std::vector<std::string> active;
    // The count is unsigned, so zero must be dealt with before count - 1 picks the last
    // activation. A flag of 0 marks a label that may be recognised.
    const std::uint32_t count = kivEngineScriptActivationCount();
    if (count == 0) return active;
    for (const auto& [flag, text] : kiv::test::activation(count - 1)) {
      if (flag == 0) active.push_back(text);
    }
    return active;
  }

  Dialogs dialogs_;
  KivCharacter* pedro_ = nullptr;
};

TEST_F(WordListSession, TheBuildWritesTheGrammarAndRebuildsTheSessionWithTheWordListActive) {
  int words = 0;
  const std::string out = stdoutOf([&] { words = KivCreateWordList(); });
  EXPECT_EQ(words, 3);

  ASSERT_TRUE(kiv::test::exists(kWordListGrammar));
  const std::string grammar = kiv::test::readFile(kWordListGrammar);
  // The phrase was given as \xA1Hola!; the grammar holds it in lower case and without its marks.
  EXPECT_THAT(grammar, HasSubstr(utf16le("<phrase 1>: !label(\"wordList\") hola;\n")));
  EXPECT_THAT(grammar, HasSubstr(utf16le("<phrase 3>: !label(\"wordList\") buenos d\xED"
                                         "as;\n")));

  // Entry 0 is Pedro's from the setup, and the build adds the word list's after it.
  ASSERT_EQ(controller()->getLanguageMapCount(), 2);
  EXPECT_EQ(std::u16string(controller()->languageMap[1].grammarPath),
            u".\\Vorlant\\data\\dialogs\\wordList.bnf");
  EXPECT_EQ(kiv::test::engineCalls("lhs_asrCreateGrmFromText"), 2u) << "both grammars in the new session";
  EXPECT_THAT(labels(), Contains("wordList"));
  // Pedro's grammar is part of the session too, but none of its labels may be active.
  EXPECT_THAT(lastActivated(), testing::ElementsAre("wordList"));
  EXPECT_THAT(out, HasSubstr(">>> wordList\n"));
}

TEST_F(WordListSession, ABuiltListOnlyActivatesItsLabelAgain) {
  int words = 0;
  stdoutOf([&] { words = KivCreateWordList(); });
  ASSERT_EQ(words, 3);
  // With the file removed, a second call that wrote the grammar again would be caught by its
  // return.
  ASSERT_EQ(std::remove(kWordListGrammar), 0);
  kivEngineScriptReset();
  EXPECT_EQ(stdoutOf([&] { words = KivCreateWordList(); }), ">>> wordList\n");
  EXPECT_EQ(words, 3);
  EXPECT_FALSE(kiv::test::exists(kWordListGrammar));
  EXPECT_EQ(kiv::test::engineCalls("lhs_asrCreateGrmFromText"), 0u);
  EXPECT_EQ(kivEngineScriptActivationCount(), 1u);
  EXPECT_THAT(lastActivated(), testing::ElementsAre("wordList"));
}

TEST_F(WordListSession, ARebuiltListRebuildsTheSessionWithTheNewWords) {
  int words = 0;
  stdoutOf([&] { words = KivCreateWordList(); });
  ASSERT_EQ(words, 3);
  // Without the clear, the next call would only activate the label again and never look at Ana's
  // word.
  KivClearWordList();
  KivCharacter* ana = dialogs_.character("ana");
  dialogs_.phrase(ana, "c1", "gato");
  kivEngineScriptReset();
  stdoutOf([&] { words = KivCreateWordList(); });
  EXPECT_EQ(words, 4);
  EXPECT_TRUE(KivIsVoiceRecognitionInitialized());
  // The new word is numbered after Pedro's three.
  EXPECT_THAT(kiv::test::readFile(kWordListGrammar),
              HasSubstr(utf16le("<phrase 4>: !label(\"wordList\") gato;\n")));
  EXPECT_THAT(lastActivated(), testing::ElementsAre("wordList"));
  EXPECT_EQ(controller()->getLanguageMapCount(), 2) << "the word list's grammar is registered once";
  EXPECT_EQ(kiv::test::engineCalls("lhs_asrCreateGrmFromText"), 2u) << "and compiled once";
}

TEST_F(WordListSession, ARunningRecognitionLoopIsStoppedBeforeTheSessionIsRebuilt) {
  KivLaunchVoiceRecognitionThread();
  // The loop must really be running first, or finding it stopped later would prove nothing.
  ASSERT_TRUE(kiv::test::waitFor([] { return controller()->isVoiceRecognitionOn(); }, "the loop to run"));
  _ASRUserData* before = controller()->getUserData();
  int words = 0;
  stdoutOf([&] { words = KivCreateWordList(); });
  EXPECT_EQ(words, 3);
  EXPECT_FALSE(controller()->isVoiceRecognitionOn());
  EXPECT_NE(controller()->getUserData(), nullptr);
  // The loop is already off when the build returns, but its thread may take a moment longer to
  // end, hence the wait.
  EXPECT_TRUE(kiv::test::waitFor([] { return !kiv::state().recognizerRunning.load(); }, "the thread to end"));
  (void)before;
}

TEST_F(WordListSession, AListWithoutWordsLeavesGrammarAndSessionAlone) {
  KivCharacter* ana = dialogs_.character("ana");
  (void)ana;
  kiv::state().characters[0] = nullptr;  // only ana, who says nothing
  // Starts at -1, so the 0 checked below can only come from the call.
  int words = -1;
  EXPECT_EQ(stdoutOf([&] { words = KivCreateWordList(); }), "");
  EXPECT_EQ(words, 0);
  EXPECT_FALSE(kiv::test::exists(kWordListGrammar));
  // Only Pedro's entry from the setup is left, as an empty list registers nothing.
  EXPECT_EQ(controller()->getLanguageMapCount(), 1);
  EXPECT_EQ(kiv::test::engineCalls("lhs_asrCreateGrmFromText"), 0u);
}

// No language map is created here, so there is no controller. The words are still collected, but
// no grammar is written and no label activated. The dialog folder does exist, so the absent
// grammar means the step was skipped, not that writing it failed.
TEST(WordListWithoutController, TheSpeechStepsAreLeftOut) {
  kiv::test::writeFile("data/vocon3200lngspe_compact.dat", "backend = scripted\n");
  kiv::test::writeFile("Vorlant/data/dialogs/.keep", "");
  Dialogs dialogs;
  dialogs.phrase(dialogs.character("pedro"), "c1", "hola");
  int words = 0;
  EXPECT_EQ(stdoutOf([&] { words = KivCreateWordList(); }), "");
  EXPECT_EQ(words, 1);
  EXPECT_EQ(kiv::state().voiceRecognition, nullptr);
  EXPECT_FALSE(kiv::test::exists(kWordListGrammar));
}

}  // namespace
