// The engine session: instance, grammars and context, recogniser chain, parameters, labels,
// and the lines written for each failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asr/adapter.h"
#include "asr/scripted_session.h"

namespace {

using kiv::test::callsAmong;
using kiv::test::LanguageMap;
using kiv::test::Rule;
using kiv::test::sentParameterLists;
using kiv::test::widen;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using Pairs = std::vector<std::pair<int, int>>;

// Fixture for one engine session on the scripted backends. Each test takes the session as far as
// it needs, and may stop after a failed step. TearDown therefore reads the record to find out what
// is still standing, and a test that ends at any stage leaves no engine objects to the next one.
class Session : public testing::Test {
 protected:
  // The backends are reset before the record is made, so call counts, logs and ordered failures
  // from an earlier test do not reach this one.
  void SetUp() override {
    kiv::test::useScriptedBackends();
    record_ = asrNewUserData();
    ASSERT_NE(record_, nullptr);
  }
  // Takes down in the reverse order of building: chain, then context and grammars, then the
  // instance, then the record. Each step is skipped when its object is absent, which relies on the
  // adapter clearing the handle or pointer once the object is gone.
  void TearDown() override {
    if (record_->recognizer.word0 != 0) asrDestroyRecognizer(record_);
    // The grammar array, not the context, is tested here, so grammars compiled before a failed
    // context build are closed too.
    if (record_->grammars != nullptr) asrDestroyGrammarAndContext(record_);
    if (asrIsInitialized()) asrUnInitialize(record_);
    asrDeleteUserData(record_);
  }

  // The widened path is a temporary that lives until the call returns.
  bool initialize() { return asrInitialize(record_, widen(kiv::test::kScriptedAcousticData).c_str()); }

  // Instance, one grammar with the given rules, context and chain.
  void buildReadySession(const std::vector<Rule>& rules) {
    // The grammar file has to exist before the context is built, because the adapter reads it from
    // the path in the map entry.
    kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", rules);
    map_.add("dialogs/pedro.bnf");
    ASSERT_TRUE(initialize());
    ASSERT_TRUE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
    ASSERT_TRUE(asrCreateRecognizer(record_));
    // Clears the counts and lists of the building phase, so a test sees only what its own calls
    // send. The objects already built remain usable after the reset.
    kivEngineScriptReset();
  }

  _ASRUserData* record_ = nullptr;
  // Frees its texts when the fixture is destroyed, which is after TearDown, so they outlive the
  // session built from them.
  LanguageMap map_;
};

// Needs no fixture, since each call gets a null record. The lambdas capture nothing and so convert
// to plain function pointers; they check a false result where the function returns one.
TEST(AdapterWithoutRecord, EveryCheckedOperationWritesInvalidUserData) {
  const std::vector<std::pair<std::string, void (*)()>> cases = {
      {"asrInitialize", [] { EXPECT_FALSE(asrInitialize(nullptr, u"data/x.dat")); }},
      {"asrCreateGrammarAndContext", [] { EXPECT_FALSE(asrCreateGrammarAndContext(nullptr, 0, nullptr)); }},
      {"asrSetTrailingSilence", [] { EXPECT_FALSE(asrSetTrailingSilence(nullptr, 1)); }},
      {"asrSetSensitivity", [] { EXPECT_FALSE(asrSetSensitivity(nullptr, 1)); }},
      {"asrSetAccuracy", [] { EXPECT_FALSE(asrSetAccuracy(nullptr, 1)); }},
      {"asrSetAbsoluteThreshold", [] { EXPECT_FALSE(asrSetAbsoluteThreshold(nullptr, 1)); }},
      {"asrSetConfidenceLevel", [] { asrSetConfidenceLevel(nullptr, 1); }},
      {"asrSetAllParameters", [] { EXPECT_FALSE(asrSetAllParameters(nullptr)); }},
      {"asrCreateLabelList", [] { asrCreateLabelList(nullptr); }},
      {"asrActivateLabels", [] { asrActivateLabels(nullptr, nullptr, 0); }},
  };
  for (const auto& [name, call] : cases) {
    // Captured per case, so a missing or additional line is reported under the operation that
    // caused it.
    CaptureStdout();
    call();
    EXPECT_EQ(GetCapturedStdout(), "Error(" + name + "): Invalid user data.\n") << name;
  }
  // Outside the table because only its result is checked: without a record the level is 0.0.
  EXPECT_EQ(asrGetEnergyLevel(nullptr), 0.0);
}

// Ten calls that may write, seven lines expected: a null operation or null message writes nothing,
// and neither does a zero status. The audio status -1 gives a line with the call name alone, while
// LHS_AUDIOIN_E_NO_DEVICE adds the text in quotes.
TEST(AdapterLines, LevelsNamesAndEngineTexts) {
  CaptureStdout();
  asrLog("op", "message", kAsrInfo);
  asrLog("op", "message", kAsrWarning);
  asrLog("op", "message", kAsrError);
  asrLog("op", "message", kAsrFatal);
  asrLog(nullptr, "message", kAsrError);
  asrLog("op", nullptr, kAsrError);
  EXPECT_TRUE(asrCheckStatus(u"lhs_call", 0));
  EXPECT_FALSE(asrCheckStatus(u"lhs_call", LHS_E_INVALID_HANDLE));
  EXPECT_TRUE(audioinCheckStatus(u"lhs_audioinStart", 0));
  EXPECT_FALSE(audioinCheckStatus(u"lhs_audioinStart", -1));
  EXPECT_FALSE(audioinCheckStatus(u"lhs_audioinOpen", LHS_AUDIOIN_E_NO_DEVICE));
  const std::string out = GetCapturedStdout();

  // The texts are fetched from the libraries and narrowed unit by unit, so the test does not
  // depend on their wording.
  std::string engineText;
  for (const LhsChar* p = lhs_asrErrGetString(LHS_E_INVALID_HANDLE); p != nullptr && *p != 0; ++p) {
    engineText.push_back(static_cast<char>(*p));
  }
  std::string audioText;
  for (const uint16_t* p = lhs_audioinErrorGetString(LHS_AUDIOIN_E_NO_DEVICE); p != nullptr && *p != 0; ++p) {
    audioText.push_back(static_cast<char>(*p));
  }
  // Without this check, an empty engine text would still match the expected output below.
  EXPECT_FALSE(engineText.empty());
  EXPECT_EQ(out,
            "Info(op): message\nWarning(op): message\nError(op): message\nFatal(op): message\n"
            "Error(lhs_call): '" +
                engineText + "'\nError(lhs_audioinStart)\nError(lhs_audioinOpen): '" + audioText + "'\n");
}

// "Error(op): " takes 11 characters, so the full line would be 11 + 600 + 1 = 612. It is cut to
// 255 including the line feed, which leaves room for 243 of the message's characters after that
// prefix.
TEST(AdapterLines, LongLinesAreCutAndStillEndTheLine) {
  const std::string longMessage(600, 'x');
  CaptureStdout();
  asrLog("op", longMessage.c_str(), kAsrError);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.size(), 255u);
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(Session, InitializeReadsTheAcousticDataAndReportsTheFrequency) {
  EXPECT_FALSE(asrIsInitialized());
  ASSERT_TRUE(initialize());
  EXPECT_TRUE(asrIsInitialized());
  EXPECT_NE(record_->acousticData, nullptr);
  EXPECT_GT(record_->acousticDataSize, 0);
  EXPECT_GT(record_->frequency, 0);
  EXPECT_EQ(record_->listening, 1);
  // Ending the instance also clears the data pointer and size. TearDown then finds no instance and
  // does not end it a second time.
  ASSERT_TRUE(asrUnInitialize(record_));
  EXPECT_FALSE(asrIsInitialized());
  EXPECT_EQ(record_->acousticData, nullptr);
  EXPECT_EQ(record_->acousticDataSize, 0);
}

// Two lines are expected, first from the file reader under its underscore name and then from the
// caller. The failed attempt must leave the record fit for a second try with a good file.
TEST_F(Session, MissingAcousticDataFileFailsAndCanBeTriedAgain) {
  CaptureStdout();
  EXPECT_FALSE(asrInitialize(record_, u"data/none.dat"));
  EXPECT_EQ(
      GetCapturedStdout(),
      "Error(_ReadFileToMem): Invalid file handle\nError(asrInitialize): Could not read acoustic data.\n");
  EXPECT_FALSE(asrIsInitialized());
  EXPECT_EQ(record_->acousticData, nullptr);
  EXPECT_TRUE(initialize());
}

// Here the file is read successfully and the engine refuses its content, so the adapter already
// holds the bytes and has to give them up.
TEST_F(Session, AcousticDataTheEngineRejectsIsReleased) {
  kiv::test::writeFile("data/bad.dat", "backend = nonsense\n");
  CaptureStdout();
  EXPECT_FALSE(asrInitialize(record_, u"data/bad.dat"));
  // rfind with position 0 can match only at the start, so this is a prefix test; the engine's own
  // text follows the quote and is not compared.
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_Initialize): '", 0), 0u);
  EXPECT_EQ(record_->acousticData, nullptr);
  EXPECT_FALSE(asrIsInitialized());
  EXPECT_EQ(kivEngineScriptCallCount("lhs_GetFrequency"), 0u);
}

// The frequency is asked after the engine has accepted the data. A failure there has to undo a
// live instance, hence the one lhs_UnInitialize call, unlike a rejected file.
TEST_F(Session, FailedFrequencyEndsTheInstanceBeforeItsDataGoes) {
  kivEngineScriptFailCall("lhs_GetFrequency", 1, LHS_E_SCRIPTED);
  CaptureStdout();
  EXPECT_FALSE(initialize());
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_GetFrequency): '", 0), 0u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_UnInitialize"), 1u);
  EXPECT_EQ(record_->acousticData, nullptr);
  EXPECT_FALSE(asrIsInitialized());
}

TEST_F(Session, ReadFileToMemGivesTheWholeFileOrNull) {
  // The explicit length 5 keeps the zero byte and what follows it; built from the literal alone,
  // the string would stop at "ab".
  kiv::test::writeFile("data/five.bin", std::string("ab\0cd", 5));
  std::int32_t size = -1;
  // The file was written with a forward slash and is opened with a backslash, so the reader has to
  // accept both separators. The caller owns the returned block and releases it with free.
  unsigned char* bytes = ReadFileToMem(u"data\\five.bin", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string("ab\0cd", 5));
  std::free(bytes);

  // An empty file gives a real block and size 0, so null stands for failure and not for "no
  // content".
  kiv::test::writeFile("data/empty.bin", "");
  bytes = ReadFileToMem(u"data/empty.bin", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 0);
  std::free(bytes);

  CaptureStdout();
  EXPECT_EQ(ReadFileToMem(u"data/absent.bin", &size), nullptr);
  // U+0100 has no 8-bit form. Dropping its high byte would leave zero and end the path at "data/",
  // so the reader has to report the file as not opened.
  EXPECT_EQ(ReadFileToMem(u"data/\u0100.bin", &size), nullptr);
  EXPECT_EQ(GetCapturedStdout(),
            "Error(_ReadFileToMem): Invalid file handle\nError(_ReadFileToMem): Invalid file handle\n");
}

// Each entry runs through its own seven calls, with lexicon and converter closed before the next
// entry starts, and one context is made at the end: 7 + 7 + 1 = 15 calls in order.
TEST_F(Session, GrammarsOfEveryEntryGoIntoOneContext) {
  kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}});
  kiv::test::writeGrammar("dialogs/wordList.bnf", "wordList", {{"wordList", "casa"}});
  map_.add("dialogs/pedro.bnf");
  map_.add("dialogs/wordList.bnf");
  ASSERT_TRUE(initialize());
  kivEngineScriptReset();
  EXPECT_TRUE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  EXPECT_EQ(record_->grammarCount, 2);
  const std::vector<std::string> one = {"lhs_asrCreateG2P",         "lhs_asrCreateLex",   "lhs_asrLexSetG2P",
                                        "lhs_asrCreateGrmFromText", "lhs_asrLexClearG2P", "lhs_asrLexClose",
                                        "lhs_asrG2PClose"};
  std::vector<std::string> expected = one;
  expected.insert(expected.end(), one.begin(), one.end());
  expected.push_back("lhs_asrCreateCtxFromGrammarHandles");
  // The filter needs each name once. callsAmong adds a call for every matching name, so passing
  // the expected list, which holds the seven names twice, would count those calls double.
  std::vector<std::string> names = one;
  names.push_back("lhs_asrCreateCtxFromGrammarHandles");
  EXPECT_EQ(callsAmong(names), expected);

  EXPECT_TRUE(asrDestroyGrammarAndContext(record_));
  EXPECT_EQ(record_->grammars, nullptr);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrGrmClose"), 2u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCtxClose"), 1u);
}

// No entry fails here, so nothing is written, yet the result is false because there is no grammar
// to make a context from.
TEST_F(Session, AnEmptyLanguageMapBuildsNoContext) {
  ASSERT_TRUE(initialize());
  CaptureStdout();
  EXPECT_FALSE(asrCreateGrammarAndContext(record_, 0, map_.entries()));
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCreateCtxFromGrammarHandles"), 0u);
}

// The readable grammar comes first, so the failure strikes with one grammar already compiled.
TEST_F(Session, AGrammarFileThatCannotBeReadFailsTheContext) {
  kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}});
  map_.add("dialogs/pedro.bnf");
  map_.add("dialogs/missing.bnf");
  ASSERT_TRUE(initialize());
  CaptureStdout();
  EXPECT_FALSE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  EXPECT_EQ(GetCapturedStdout(),
            "Error(_ReadFileToMem): Invalid file handle\n"
            "Error(asrCreateGrammarAndContext): Could not read grammar file.\n");
  // The grammar compiled before the failure stays, counted, and is closed at the take-down.
  EXPECT_EQ(record_->grammarCount, 1);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCreateCtxFromGrammarHandles"), 0u);
}

TEST_F(Session, AGrammarThatDoesNotCompileReleasesItsLexiconAndConverter) {
  // The text is stored as two-byte units like a proper grammar file, so reading works and only the
  // notation is wrong.
  std::string bytes;
  for (const char c : std::string("this is no grammar")) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  kiv::test::writeFile("dialogs/broken.bnf", bytes);
  map_.add("dialogs/broken.bnf");
  ASSERT_TRUE(initialize());
  kivEngineScriptReset();
  CaptureStdout();
  EXPECT_FALSE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_asrCreateGrmFromText): '", 0), 0u);
  // Nothing is counted, since no grammar handle was obtained, but the lexicon and converter made
  // for the attempt are each closed once.
  EXPECT_EQ(record_->grammarCount, 0);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrLexClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrG2PClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCreateCtxFromGrammarHandles"), 0u);
}

// The space is part of the name written in the line, so the expected text must keep it. The close
// is the last call for an entry: the grammar has compiled by then, yet the failure still prevents
// the context.
TEST_F(Session, TheConverterCloseIsCheckedUnderItsOwnLeadingSpaceName) {
  kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}});
  map_.add("dialogs/pedro.bnf");
  ASSERT_TRUE(initialize());
  kivEngineScriptFailCall("lhs_asrG2PClose", 1, LHS_E_SCRIPTED);
  CaptureStdout();
  EXPECT_FALSE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  EXPECT_EQ(GetCapturedStdout().rfind("Error( lhs_asrG2PClose): '", 0), 0u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCreateCtxFromGrammarHandles"), 0u);
}

// callsAmong keeps call order, so equality proves the sequence: create four objects, tune two,
// link three consumers, load the context, then set the optimal values.
TEST_F(Session, TheRecognizerChainIsBuiltTunedAndTakenDownInOrder) {
  kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}});
  map_.add("dialogs/pedro.bnf");
  ASSERT_TRUE(initialize());
  ASSERT_TRUE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  kivEngineScriptReset();
  ASSERT_TRUE(asrCreateRecognizer(record_));
  EXPECT_EQ(
      callsAmong({"lhs_asrCreateAudioSource", "lhs_asrCreateFx", "lhs_asrCreateJumpBackBuf",
                  "lhs_asrCreateRec", "lhs_asrFxSetParamList", "lhs_asrRecSetParamList",
                  "lhs_asrAudioSourceSetConsumer", "lhs_asrFxSetJumpbackConsumer",
                  "lhs_asrJumpBackBufSetConsumer", "lhs_asrRecLoadContext", "lhs_asrRecSetAllOptimalValues"}),
      (std::vector<std::string>{"lhs_asrCreateAudioSource", "lhs_asrCreateFx", "lhs_asrCreateJumpBackBuf",
                                "lhs_asrCreateRec", "lhs_asrFxSetParamList", "lhs_asrRecSetParamList",
                                "lhs_asrAudioSourceSetConsumer", "lhs_asrFxSetJumpbackConsumer",
                                "lhs_asrJumpBackBufSetConsumer", "lhs_asrRecLoadContext",
                                "lhs_asrRecSetAllOptimalValues"}));
  const auto lists = sentParameterLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].first, "lhs_asrFxSetParamList");
  // Ids belong to their function: 2 carries the sensitivity 30 here but the accuracy 9000 in the
  // recogniser list. Id 6 holds the trailing silence 300, and recogniser id 1 gets twice that,
  // 600.
  EXPECT_EQ(lists[0].second,
            (Pairs{{0, 1}, {1, 1}, {6, 300}, {8, 0}, {7, 0}, {2, 30}, {3, -6000}, {4, 200}}));
  EXPECT_EQ(lists[1].first, "lhs_asrRecSetParamList");
  EXPECT_EQ(lists[1].second, (Pairs{{0, 1}, {1, 600}, {4, 5}, {6, 5}, {2, 9000}, {10, 0}}));

  kivEngineScriptReset();
  EXPECT_TRUE(asrDestroyRecognizer(record_));
  // Mirrors the building: the context is unloaded, the links are released from the last to the
  // first, and the objects are closed in reverse order of creation. The list can serve as both
  // filter and expectation because no name occurs twice.
  const std::vector<std::string> takeDown = {"lhs_asrRecUnloadContext",
                                             "lhs_asrJumpBackBufReleaseConsumer",
                                             "lhs_asrFxReleaseJumpbackConsumer",
                                             "lhs_asrAudioSourceReleaseConsumer",
                                             "lhs_asrRecClose",
                                             "lhs_asrJumpBackBufClose",
                                             "lhs_asrFxClose",
                                             "lhs_asrAudioSourceClose"};
  EXPECT_EQ(callsAmong(takeDown), takeDown);
}

// Loading the context comes after creating, tuning and linking, so all four objects exist when it
// fails.
TEST_F(Session, AFailedContextLoadIsWrittenWithALeadingSpaceAndLeavesNoChain) {
  kiv::test::writeGrammar("dialogs/pedro.bnf", "pedro", {{"pedro-a1", "hola"}});
  map_.add("dialogs/pedro.bnf");
  ASSERT_TRUE(initialize());
  ASSERT_TRUE(asrCreateGrammarAndContext(record_, map_.count(), map_.entries()));
  kivEngineScriptFailCall("lhs_asrRecLoadContext", 1, LHS_E_SCRIPTED);
  CaptureStdout();
  EXPECT_FALSE(asrCreateRecognizer(record_));
  EXPECT_EQ(GetCapturedStdout().rfind("Error( lhs_asrRecLoadContext): '", 0), 0u);
  // Every object made is closed again, even when the ordered take-down stops early.
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrAudioSourceClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrFxClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrJumpBackBufClose"), 1u);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecClose"), 1u);
  // The cleared handle is what makes TearDown skip the recogniser.
  EXPECT_EQ(record_->recognizer.word0, 0u);
  // The context and grammars stay for the take-down.
  EXPECT_TRUE(asrDestroyGrammarAndContext(record_));
}

// One row per setter. The member pointer lets a single loop read back whichever record field the
// setter is meant to fill.
struct SetterCase {
  const char* name;
  bool (*set)(_ASRUserData*, std::int32_t);
  std::int32_t value;
  std::int32_t _ASRUserData::*field;
  std::vector<std::pair<std::string, Pairs>> lists;
};

TEST_F(Session, EachSetterStoresItsValueAndSendsItsLists) {
  // The setters send to feature extraction and the recogniser, so the chain must exist first.
  buildReadySession({{"pedro-a1", "hola"}});
  const std::vector<SetterCase> cases = {
      {"trailing silence",
       asrSetTrailingSilence,
       500,
       &_ASRUserData::trailingSilence,
       {{"lhs_asrFxSetParamList", {{1, 1}, {6, 500}}}, {"lhs_asrRecSetParamList", {{0, 1}, {1, 1000}}}}},
      {"sensitivity",
       asrSetSensitivity,
       45,
       &_ASRUserData::sensitivity,
       {{"lhs_asrFxSetParamList", {{2, 45}}}}},
      {"accuracy", asrSetAccuracy, 7000, &_ASRUserData::accuracy, {{"lhs_asrRecSetParamList", {{2, 7000}}}}},
      {"absolute threshold",
       asrSetAbsoluteThreshold,
       -4000,
       &_ASRUserData::absoluteThreshold,
       {{"lhs_asrFxSetParamList", {{3, -4000}}}}},
  };
  for (const SetterCase& c : cases) {
    // Lists accumulate until a reset, so without this each case would also see those of the cases
    // before it.
    kivEngineScriptReset();
    EXPECT_TRUE(c.set(record_, c.value)) << c.name;
    EXPECT_EQ(record_->*c.field, c.value) << c.name;
    EXPECT_EQ(sentParameterLists(), c.lists) << c.name;
  }
  kivEngineScriptReset();
  // The confidence level is only stored in the record; no parameter list goes to the engine.
  asrSetConfidenceLevel(record_, 4200);
  EXPECT_EQ(record_->confidenceLevel, 4200);
  EXPECT_EQ(kivEngineScriptParamListCount(), 0u);
}

// The value is stored before it is sent and is not rolled back on refusal, so the record can
// differ from what the engine uses. The recogniser list, which would carry 2 * 20000 = 40000, is
// not sent.
TEST_F(Session, ARefusedValueStaysInTheRecordAndStopsTheSecondList) {
  buildReadySession({{"pedro-a1", "hola"}});
  kivEngineScriptFailCall("lhs_asrFxSetParamList", 1, LHS_E_PARAM_VALUE);
  CaptureStdout();
  EXPECT_FALSE(asrSetTrailingSilence(record_, 20000));
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_asrFxSetParamList): '", 0), 0u);
  EXPECT_EQ(record_->trailingSilence, 20000);
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecSetParamList"), 0u);
}

TEST_F(Session, SetAllParametersSendsEveryTuningValue) {
  buildReadySession({{"pedro-a1", "hola"}});
  // The fields are written directly, not through the setters, so the values reach the engine only
  // through the call under test. The trailing silence 400 appears as 400 in the first list and 800
  // in the second.
  record_->trailingSilence = 400;
  record_->sensitivity = 40;
  record_->accuracy = 8000;
  record_->absoluteThreshold = -5000;
  EXPECT_TRUE(asrSetAllParameters(record_));
  EXPECT_EQ(sentParameterLists(),
            (std::vector<std::pair<std::string, Pairs>>{
                {"lhs_asrFxSetParamList",
                 {{0, 1}, {1, 1}, {6, 400}, {8, 0}, {7, 0}, {2, 40}, {3, -5000}, {4, 200}}},
                {"lhs_asrRecSetParamList", {{0, 1}, {1, 800}, {2, 8000}}}}));
}

// The two lists are treated differently. A refusal by the recogniser is written but the result
// stays true; a refusal by feature extraction gives false and the recogniser list is not sent.
TEST_F(Session, SetAllParametersFailsOnlyWhenFeatureExtractionRefuses) {
  buildReadySession({{"pedro-a1", "hola"}});
  kivEngineScriptFailCall("lhs_asrRecSetParamList", 1, LHS_E_PARAM_VALUE);
  CaptureStdout();
  EXPECT_TRUE(asrSetAllParameters(record_));
  EXPECT_EQ(GetCapturedStdout().rfind("Error(lhs_asrRecSetParamList): '", 0), 0u);

  kivEngineScriptReset();
  kivEngineScriptFailCall("lhs_asrFxSetParamList", 1, LHS_E_PARAM_VALUE);
  CaptureStdout();
  EXPECT_FALSE(asrSetAllParameters(record_));
  // The text is dropped, but the call is needed: stdout stays captured until it is fetched, and
  // only one capture can be active at a time.
  GetCapturedStdout();
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrRecSetParamList"), 0u);
}

// Three rules share two label texts, so the list holds two entries. Flag 1 marks a label that is
// not requested; a requested one is sent with 0.
TEST_F(Session, TheLabelListHoldsTheContextsLabelsNoneRequested) {
  buildReadySession({{"pedro-a1", "hola"}, {"pedro-a2", "adios"}, {"pedro-a1", "buenos dias"}});
  asrCreateLabelList(record_);
  ASSERT_EQ(record_->labelCount, 2);
  ASSERT_EQ(kivEngineScriptActivationCount(), 1u);
  EXPECT_EQ(kiv::test::activation(0),
            (std::vector<std::pair<int, std::string>>{{1, "pedro-a1"}, {1, "pedro-a2"}}));
  // The engine's label list is handed back once, after which the record works with its own
  // entries.
  EXPECT_EQ(kivEngineScriptCallCount("lhs_asrCtxFreeLabels"), 1u);

  // A second list replaces the first.
  asrCreateLabelList(record_);
  // Still 2 and not 4: the new list is not appended to the old one.
  EXPECT_EQ(record_->labelCount, 2);
}

TEST_F(Session, ActivationRequestsExactlyTheNamedLabels) {
  buildReadySession({{"pedro-a1", "hola"}, {"pedro-a2", "adios"}, {"pedro-a3", "gracias"}});
  asrCreateLabelList(record_);
  kivEngineScriptReset();
  // Cleared first, so the 1 found afterwards must come from the activation.
  record_->breakRequested = 0;
  const char* names[] = {"pedro-a3", "PEDRO-A1", "nobody", "pedro-a1"};
  CaptureStdout();
  asrActivateLabels(record_, names, 4);
  // Lines follow the order of the names given, while the activation below keeps the order of the
  // label list. The unknown name writes nothing, and pedro-a1 is written once although it is given
  // in two spellings.
  EXPECT_EQ(GetCapturedStdout(), ">>> pedro-a3\n>>> pedro-a1\n");
  ASSERT_EQ(kivEngineScriptActivationCount(), 1u);
  EXPECT_EQ(kiv::test::activation(0),
            (std::vector<std::pair<int, std::string>>{{0, "pedro-a1"}, {1, "pedro-a2"}, {0, "pedro-a3"}}));
  EXPECT_EQ(record_->breakRequested, 1);

  // Each activation starts from nothing requested.
  record_->breakRequested = 0;
  const char* none[] = {"nobody"};
  CaptureStdout();
  asrActivateLabels(record_, none, 1);
  EXPECT_EQ(GetCapturedStdout(), "");
  // Index 1, because there was no reset since the first activation. The labels requested then are
  // back at 1, and a break is requested even though no name matched.
  EXPECT_EQ(kiv::test::activation(1),
            (std::vector<std::pair<int, std::string>>{{1, "pedro-a1"}, {1, "pedro-a2"}, {1, "pedro-a3"}}));
  EXPECT_EQ(record_->breakRequested, 1);
}

TEST_F(Session, OfTwoLabelsWithTheSameTextOnlyTheFirstIsRequested) {
  buildReadySession({{"pedro-a1", "hola"}});
  // Two entries with one text, as a label list holding one text twice.
  asrCreateLabelList(record_);
  ASSERT_EQ(record_->labelCount, 1);
  // The record owns this array and releases it at the take-down, so it is grown with realloc and
  // the new text comes from malloc.
  auto* twice = static_cast<LabelEntry*>(std::realloc(record_->labels, 2 * sizeof(LabelEntry)));
  ASSERT_NE(twice, nullptr);
  record_->labels = twice;
  record_->labels[1].flag = 1;
  // Nine units: the eight characters of "pedro-a1" and the terminating zero, which the loop copies
  // as well.
  record_->labels[1].text = static_cast<LhsChar*>(std::malloc(9 * sizeof(LhsChar)));
  for (int i = 0; i < 9; ++i) record_->labels[1].text[i] = record_->labels[0].text[i];
  record_->labelCount = 2;
  kivEngineScriptReset();
  const char* names[] = {"pedro-a1"};
  CaptureStdout();
  asrActivateLabels(record_, names, 1);
  EXPECT_EQ(GetCapturedStdout(), ">>> pedro-a1\n");
  // The search for a name ends at its first match, so the second entry keeps flag 1.
  EXPECT_EQ(kiv::test::activation(0),
            (std::vector<std::pair<int, std::string>>{{0, "pedro-a1"}, {1, "pedro-a1"}}));
}

// No label list was made, so the activation goes out with zero entries and the name matches
// nothing, but the engine is still called and the break is still requested.
TEST_F(Session, WithoutALabelListActivationStillSendsAndBreaks) {
  buildReadySession({{"pedro-a1", "hola"}});
  const char* names[] = {"pedro-a1"};
  asrActivateLabels(record_, names, 1);
  EXPECT_EQ(kivEngineScriptActivationCount(), 1u);
  EXPECT_EQ(kivEngineScriptActivationSize(0), 0u);
  EXPECT_EQ(record_->breakRequested, 1);
}

// The expected values follow (level + 7200) / 9000: level 0 gives 7200 / 9000 = 0.8. The result is
// not limited to 0..1, as -9000 gives -1800 / 9000 = -0.2.
TEST_F(Session, EnergyLevelIsScaledFromTheEngineRange) {
  buildReadySession({{"pedro-a1", "hola"}});
  const std::vector<std::pair<std::int32_t, double>> cases = {
      {-7200, 0.0}, {1800, 1.0}, {0, 0.8}, {-9000, -0.2}};
  for (const auto& [level, expected] : cases) {
    kivEngineScriptSetEnergyLevel(level);
    EXPECT_NEAR(asrGetEnergyLevel(record_), expected, 1e-9) << level;
  }
  // The last level set would give -0.2, so 0.0 shows that a failed query has its own result. A
  // caller cannot tell it from a true level of -7200.
  kivEngineScriptFailCall("lhs_asrFxGetEnergyLevel", 0, LHS_E_SCRIPTED);
  EXPECT_EQ(asrGetEnergyLevel(record_), 0.0);
}

}  // namespace
