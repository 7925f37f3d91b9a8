// A pass through the whole chain with a stand-in decoder: the front end finds the utterance,
// the jump-back buffer adds its lead-in, the recogniser decodes it against the active rules
// on its own thread, and the result ends the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "api_support.h"
#include "engine_test_support.h"
#include "recogniser_backend.h"
#include "recognition_pass.h"
#include "signals.h"

namespace kiv::test {
namespace {

using engine::ContextGraph;
using engine::Hypothesis;

// Recognises every active rule, best first in rule order (the words of its arcs in order),
// and remembers what it was given.
struct Seen {
  std::mutex lock;
  std::condition_variable changed;
  ContextGraph context;
  std::vector<bool> active;
  std::size_t samples = 0;
  std::vector<std::size_t> sizes;  // of every decode, in the order they began
  int decodes = 0;
  bool hold = false;                  // decode waits until released
  bool ignoreActive = false;          // a faulty decoder: every rule, active or not
  bool doubtful = false;              // every best entry may be a stranger
  bool unfinished = false;            // the search stopped inside an answer
  bool confidenceFromLength = false;  // confidence 4000 + the milliseconds decoded: tells the decodes apart
};

class StandInDecoder : public engine::UtteranceDecoder {
 public:
  explicit StandInDecoder(Seen* seen) : seen_(seen) {}
  bool load(const ContextGraph& context, std::string*) override {
    std::lock_guard<std::mutex> guard(seen_->lock);
    seen_->context = context;
    return true;
  }
  void setActiveRules(const std::vector<bool>& active) override {
    std::lock_guard<std::mutex> guard(seen_->lock);
    seen_->active = active;
  }
  std::vector<Hypothesis> decode(const std::int16_t*, std::size_t count, std::size_t) override {
    std::unique_lock<std::mutex> guard(seen_->lock);
    seen_->changed.wait(guard, [&] { return !seen_->hold; });
    seen_->samples = count;
    seen_->sizes.push_back(count);
    ++seen_->decodes;
    std::vector<Hypothesis> found;
    for (std::size_t r = 0; r < seen_->active.size(); ++r) {
      if (!seen_->active[r] && !seen_->ignoreActive) continue;
      Hypothesis h;
      h.rule = static_cast<int>(r);
      for (const auto& arc : seen_->context.rules[r].arcs) {
        if (arc.word < 0) continue;
        h.words.push_back(arc.word);
        h.wordMargins.push_back(0.014 - 10.0 * static_cast<double>(h.wordMargins.size()));
      }
      h.confidence = (seen_->doubtful ? 2000 : 7000) - 1000 * static_cast<std::uint32_t>(found.size());
      if (seen_->confidenceFromLength) h.confidence = 4000 + static_cast<std::uint32_t>(count / 16);
      h.doubtful = seen_->doubtful;
      h.unfinished = seen_->unfinished && found.empty();
      found.push_back(h);
    }
    return found;
  }

 private:
  Seen* seen_;
};

const char* kModelDescriptor = "backend = pocketsphinx\n";

class RecognitionPass : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setDecoderFactory([this](const engine::DecoderSettings&, std::string*) {
      return std::make_unique<StandInDecoder>(&seen);
    });
    session.open(kModelDescriptor, dialogGrammar("Maria", {{"maria-u1", "hola  amigo"},
                                                           {"maria-u2",
                                                            "buenos d\xED"
                                                            "as"},
                                                           {"maria-u3",
                                                            "buenos d\xED"
                                                            "as amigo"},
                                                           {"maria-u4", "adios"},
                                                           {"maria-u5", "hola"}}));
    // The early decoder loads the context on its own thread; the passes here begin once it has.
    auto* rec = engine::handles().get<engine::RecognizerObject>(session.recognizer);
    ASSERT_NE(rec, nullptr);
    for (int i = 0; i < 10000 && !rec->earlyWorker->readyFor(rec->contextData.get()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(rec->earlyWorker->readyFor(rec->contextData.get()));
  }
  void TearDown() override {
    release();
    session.close();
    engine::setDecoderFactory(nullptr);
  }

  // The length of the nth decode (from 0); the main decoder may still be at work on another.
  std::size_t decodedSize(std::size_t n) {
    std::lock_guard<std::mutex> guard(seen.lock);
    return n < seen.sizes.size() ? seen.sizes[n] : 0;
  }

  // Whether some decode had this many samples (the two looks run on two decoders at once, so
  // their order is not known).
  bool decodedOfSize(std::size_t size) {
    std::lock_guard<std::mutex> guard(seen.lock);
    return std::find(seen.sizes.begin(), seen.sizes.end(), size) != seen.sizes.end();
  }

  // The rule flags of the latest decode, read under the lock: the main decoder may be at work.
  std::vector<bool> activeSeen() {
    std::lock_guard<std::mutex> guard(seen.lock);
    return seen.active;
  }

  void release() {
    std::lock_guard<std::mutex> guard(seen.lock);
    seen.hold = false;
    seen.changed.notify_all();
  }

  // Feeds the signal in chunks as the loop does, collecting the events; stops at the end of
  // the pass or of the signal.
  std::vector<uint32_t> feed(const std::vector<int16_t>& signal, bool* stopped = nullptr) {
    std::vector<uint32_t> events;
    const std::size_t chunk = 1599;
    for (std::size_t at = 0; at < signal.size(); at += chunk) {
      const std::size_t n = std::min(chunk, signal.size() - at);
      EXPECT_EQ(
          lhs_asrAudioSourceSupplyData(session.audioSource, signal.data() + at, static_cast<uint32_t>(n * 2)),
          LHS_OK);
      uint32_t e = 0;
      int32_t stop = 0;
      int32_t need = 0;
      while (stop == 0 && need == 0) {
        EXPECT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &e, &stop, &need), LHS_OK);
        if (e != 0) events.push_back(e);
      }
      if (stop != 0) {
        if (stopped != nullptr) *stopped = true;
        return events;
      }
    }
    return events;
  }

  static std::vector<int16_t> answer() {
    return SignalBuilder().silence(600).tone(700, -20.0).silence(1500).samples();
  }

  Seen seen;
  Session session;
};

TEST_F(RecognitionPass, AnUtteranceGivesSpeechTrailingSilenceAndAResultThatEndsThePass) {
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  const auto events = feed(answer(), &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(events,
            (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
  const ReadResult read = readResult(session.recognizer);
  EXPECT_EQ(read.texts, (std::vector<std::string>{"buenos d\xED"
                                                  "as"}));
  EXPECT_EQ(read.confidences, (std::vector<uint32_t>{7000}));
  EXPECT_EQ(read.type, LHS_RESULT_RECOGNISED);
  // 300 ms of lead-in, 700 ms of tone and the quiet after which the trusted result of the first
  // look ended the utterance, with the end of that quiet heard once more.
  EXPECT_EQ(decodedSize(0),
            static_cast<std::size_t>(16 * (1000 + engine::kEarlyEndMs + engine::kFirstLookPadMs)));
}

// A result that is not trusted (a stranger, or the first half of a sentence at a comma) waits
// for the full trailing silence and is then the second look's, of the whole utterance; a pause
// shorter than that silence does not cut the utterance.
TEST_F(RecognitionPass, AnUntrustedResultWaitsForTheTrailingSilenceAndAPauseDoesNotCut) {
  seen.doubtful = true;
  ASSERT_EQ(session.activate({"maria-u2", "maria-u3"}), LHS_OK);
  const struct {
    const char* name;
    std::vector<int16_t> signal;
    int spokenMs;  // from the start of the speech to its end
  } cases[] = {
      {"one sound", answer(), 700},
      {"a pause longer than both looks",
       SignalBuilder().silence(600).tone(400, -20.0).silence(220).tone(400, -20.0).silence(1500).samples(),
       1020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
    // Up to 50 ms before the end of the trailing silence: nothing is reported yet.
    const auto before = static_cast<std::ptrdiff_t>(16) * (600 + c.spokenMs + 250);
    EXPECT_EQ(feed(std::vector<int16_t>(c.signal.begin(), c.signal.begin() + before)),
              (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED}));
    bool stopped = false;
    EXPECT_EQ(feed(std::vector<int16_t>(c.signal.begin() + before, c.signal.end()), &stopped),
              (std::vector<uint32_t>{LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(readResult(session.recognizer).type, LHS_RESULT_DOUBTFUL);
    // The second look: lead-in, the whole speech and 200 ms of its trailing silence.
    EXPECT_TRUE(decodedOfSize(static_cast<std::size_t>(16) * (300 + c.spokenMs + engine::kSecondLookMs)));
  }
}

// A trusted result still waits for the full silence when the learner may be saying more: the
// words heard begin a longer active answer ("buenos días" of "buenos días amigo"), or the
// search stopped inside an answer (a comma). Without either it ends at the first look.
TEST_F(RecognitionPass, ATrustedResultThatMayGoOnWaitsForTheTrailingSilence) {
  const struct {
    const char* name;
    std::vector<std::string> labels;
    bool unfinished;
    bool waits;
  } cases[] = {
      {"the start of a longer answer", {"maria-u2", "maria-u3"}, false, true},
      {"the search stopped inside an answer", {"maria-u2"}, true, true},
      {"a finished answer", {"maria-u2"}, false, false},
  };
  const std::vector<int16_t> signal = answer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(seen.lock);
      seen.unfinished = c.unfinished;
    }
    ASSERT_EQ(session.activate(c.labels), LHS_OK);
    ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
    // 50 ms before the end of the trailing silence.
    const auto before = static_cast<std::ptrdiff_t>(16) * (600 + 700 + 250);
    const auto early = feed(std::vector<int16_t>(signal.begin(), signal.begin() + before));
    if (c.waits) {
      EXPECT_EQ(early, (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED}));
      bool stopped = false;
      EXPECT_EQ(feed(std::vector<int16_t>(signal.begin() + before, signal.end()), &stopped),
                (std::vector<uint32_t>{LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
      EXPECT_TRUE(stopped);
    } else {
      EXPECT_EQ(early, (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED,
                                              LHS_EVENT_RESULT}));
    }
    const ReadResult read = readResult(session.recognizer);
    EXPECT_EQ(read.type, LHS_RESULT_RECOGNISED);
    EXPECT_EQ(read.texts.front(),
              "buenos d\xED"
              "as");
  }
}

// When every active rule is one word, nothing the learner adds could make another answer of
// a doubtful best entry: it ends the utterance early too (a word list).
TEST_F(RecognitionPass, ADoubtfulEntryAmongWordsOfOneWordEndsEarly) {
  seen.doubtful = true;
  ASSERT_EQ(session.activate({"maria-u4", "maria-u5"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  EXPECT_EQ(feed(answer(), &stopped),
            (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(readResult(session.recognizer).type, LHS_RESULT_DOUBTFUL);
  EXPECT_EQ(decodedSize(0),
            static_cast<std::size_t>(16 * (1000 + engine::kEarlyEndMs + engine::kFirstLookPadMs)));
}

// Speech that goes on while the early decode runs is never cut by it, whatever it finds.
TEST_F(RecognitionPass, SpeechThatResumesDuringTheEarlyDecodeIsDecodedWhole) {
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);
  seen.hold = true;
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  const auto signal =
      SignalBuilder().silence(600).tone(400, -20.0).silence(250).tone(400, -20.0).silence(1500).samples();
  // Into the second sound, with the early decode of the first still held; then it finishes.
  const std::size_t split = 16 * (600 + 400 + 250 + 200);
  EXPECT_EQ(feed(std::vector<int16_t>(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(split))),
            (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED}));
  release();
  for (int i = 0; i < 10000; ++i) {
    {
      std::lock_guard<std::mutex> guard(seen.lock);
      if (seen.decodes == 1) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool stopped = false;
  const auto events =
      feed(std::vector<int16_t>(signal.begin() + static_cast<std::ptrdiff_t>(split), signal.end()), &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(events, (std::vector<uint32_t>{LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
  // The first look of both sounds, whose trusted result ended the utterance.
  EXPECT_TRUE(decodedOfSize(
      static_cast<std::size_t>(16 * (300 + 1050 + engine::kEarlyEndMs + engine::kFirstLookPadMs))));
}

// A first look still running when the full trailing silence comes has its say, as it would on
// a quicker machine: the verdict does not depend on how fast the decoders are.
TEST_F(RecognitionPass, AFirstLookStillRunningAtTheFullSilenceDecidesAsAQuickOneWould) {
  seen.confidenceFromLength = true;
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);
  std::vector<uint32_t> confidences;
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quick");
    {
      std::lock_guard<std::mutex> guard(seen.lock);
      seen.hold = slow;
    }
    ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
    bool stopped = false;
    feed(answer(), &stopped);
    EXPECT_EQ(stopped, !slow);
    release();
    uint32_t e = 0;
    int32_t stop = stopped ? 1 : 0;
    int32_t need = 0;
    const std::vector<int16_t> quiet(320, 0);
    for (int i = 0; i < 1000 && stop == 0; ++i) {
      ASSERT_EQ(lhs_asrAudioSourceSupplyData(session.audioSource, quiet.data(), 640), LHS_OK);
      ASSERT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &e, &stop, &need), LHS_OK);
    }
    const ReadResult read = readResult(session.recognizer);
    ASSERT_EQ(read.confidences.size(), 1U);
    confidences.push_back(read.confidences.front());
  }
  // Both from the first look: lead-in and tone, its quiet and that quiet heard once more.
  const auto firstLook = static_cast<uint32_t>(4000 + 1000 + engine::kEarlyEndMs + engine::kFirstLookPadMs);
  EXPECT_EQ(confidences, (std::vector<uint32_t>{firstLook, firstLook}));
}

TEST_F(RecognitionPass, AnActivationTakesEffectFromTheNextPass) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  const auto signal = answer();
  feed(std::vector<int16_t>(signal.begin(), signal.begin() + 16000));  // into the tone
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);
  bool stopped = false;
  feed(std::vector<int16_t>(signal.begin() + 16000, signal.end()), &stopped);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(readResult(session.recognizer).texts, (std::vector<std::string>{"hola  amigo"}));
  EXPECT_EQ(activeSeen(), (std::vector<bool>{true, false, false, false, false}));

  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(signal);
  EXPECT_EQ(readResult(session.recognizer).texts, (std::vector<std::string>{"buenos d\xED"
                                                                            "as"}));
}

TEST_F(RecognitionPass, AHypothesisOfAnInactiveRuleNeverReachesTheResult) {
  seen.ignoreActive = true;
  ASSERT_EQ(session.activate({"maria-u2"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  EXPECT_EQ(readResult(session.recognizer).texts, (std::vector<std::string>{"buenos d\xED"
                                                                            "as"}));
}

TEST_F(RecognitionPass, WithNoLabelActiveTheResultIsEmptyAndNothingIsDecoded) {
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  const auto events = feed(answer(), &stopped);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(events.back(), static_cast<uint32_t>(LHS_EVENT_RESULT));
  EXPECT_TRUE(readResult(session.recognizer).texts.empty());
  EXPECT_EQ(seen.decodes, 0);
}

TEST_F(RecognitionPass, SilenceAloneOnlyAsksForMoreAudio) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  EXPECT_TRUE(feed(SignalBuilder().noise(3000, -60.0).samples(), &stopped).empty());
  EXPECT_FALSE(stopped);
  int32_t level = 0;
  ASSERT_EQ(lhs_asrFxGetEnergyLevel(session.fx, &level), LHS_OK);
  EXPECT_NEAR(level, -6000, 100);
}

// The loop never waits for a slow search: it is asked for more audio, and the result comes
// at a later step.
TEST_F(RecognitionPass, ASlowDecodeDoesNotHoldTheAdvanceStep) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  seen.hold = true;
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  const auto events = feed(answer(), &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(events, (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED}));
  release();
  uint32_t e = 0;
  int32_t stop = 0;
  int32_t need = 0;
  ASSERT_EQ(lhs_asrAudioSourceSupplyData(session.audioSource, answer().data(), 320), LHS_OK);
  for (int i = 0; i < 1000 && stop == 0; ++i) {
    ASSERT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &e, &stop, &need), LHS_OK);
  }
  EXPECT_EQ(e, static_cast<uint32_t>(LHS_EVENT_RESULT));
  EXPECT_EQ(readResult(session.recognizer).texts, (std::vector<std::string>{"hola  amigo"}));
}

TEST_F(RecognitionPass, ABreakDuringTheDecodeDropsItsResult) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  seen.hold = true;
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  ASSERT_EQ(lhs_asrAudioSourceBreak(session.audioSource), LHS_OK);
  release();
  LhsHandle result{0, 0};
  EXPECT_EQ(lhs_asrRecCreateResult(session.recognizer, &result), LHS_E_OUT_OF_ORDER);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  bool stopped = false;
  feed(answer(), &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(readResult(session.recognizer).texts, (std::vector<std::string>{"hola  amigo"}));
}

TEST_F(RecognitionPass, AClippedSignalIsReportedAsAPoorMicrophone) {
  const LhsParam reports[] = {{LHS_FX_ABNORMAL_REPORTS, 1}, {LHS_FX_GAIN_REQUESTS, 1}};
  ASSERT_EQ(lhs_asrFxSetParamList(session.fx, reports, 2), LHS_OK);
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  const auto clipped = SignalBuilder().silence(600).tone(700, 6.0).silence(1500).samples();
  const auto events = feed(clipped);
  EXPECT_EQ(events, (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED,
                                           LHS_EVENT_GAIN_REQUEST, LHS_EVENT_ABNORMAL, LHS_EVENT_RESULT}));
  int32_t condition = -1;
  ASSERT_EQ(lhs_asrFxGetAbnormCondition(session.fx, &condition), LHS_OK);
  EXPECT_EQ(condition, LHS_ABNORM_POOR_MICROPHONE);
}

TEST_F(RecognitionPass, ASoftUtteranceIsReportedAsTooSoftOnlyWhenAskedFor) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  const auto soft = SignalBuilder().silence(600).tone(700, -50.0).silence(1500).samples();
  const auto events = feed(soft);
  EXPECT_EQ(events,
            (std::vector<uint32_t>{LHS_EVENT_SPEECH_DETECTED, LHS_EVENT_TS_FX_DETECTED, LHS_EVENT_RESULT}));
  int32_t condition = -1;
  ASSERT_EQ(lhs_asrFxGetAbnormCondition(session.fx, &condition), LHS_OK);
  EXPECT_EQ(condition, LHS_ABNORM_SIGNAL_TOO_SOFT);
}

TEST_F(RecognitionPass, TheNBestLengthBoundsTheResult) {
  ASSERT_EQ(session.activate({"maria-u1", "maria-u2"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  const ReadResult both = readResult(session.recognizer);
  EXPECT_EQ(both.texts.size(), 2u);
  EXPECT_EQ(both.confidences, (std::vector<uint32_t>{7000, 6000}));
  const LhsParam one[] = {{LHS_REC_NBEST, 1}};
  ASSERT_EQ(lhs_asrRecSetParamList(session.recognizer, one, 1), LHS_OK);
  ASSERT_EQ(session.activate({"maria-u1", "maria-u2"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  EXPECT_EQ(readResult(session.recognizer).texts.size(), 1u);
}

// Each entry's word scores are the decoder's margins in hundredths, in the order spoken.
TEST_F(RecognitionPass, TheWordScoresOfAnEntryComeInHundredths) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  LhsHandle result{0, 0};
  ASSERT_EQ(lhs_asrRecCreateResult(session.recognizer, &result), LHS_OK);
  uint32_t count = 0;
  ASSERT_EQ(lhs_asrResGetWordScores(result, 0, nullptr, &count), LHS_OK);
  ASSERT_EQ(count, 2u);  // "hola  amigo"
  int32_t scores[3] = {7, 7, 7};
  uint32_t small = 1;
  EXPECT_EQ(lhs_asrResGetWordScores(result, 0, scores, &small), LHS_E_BUFFER);
  EXPECT_EQ(small, 2u);
  EXPECT_EQ(scores[0], 7);  // nothing written into a short array
  uint32_t room = 3;
  ASSERT_EQ(lhs_asrResGetWordScores(result, 0, scores, &room), LHS_OK);
  EXPECT_EQ(room, 2u);
  EXPECT_EQ(scores[0], 1);
  EXPECT_EQ(scores[1], -999);
  EXPECT_EQ(scores[2], 7);
  EXPECT_EQ(lhs_asrResGetWordScores(result, 1, nullptr, &count), LHS_E_INDEX);
  EXPECT_EQ(lhs_asrResGetWordScores(result, 0, scores, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrResClose(&result), LHS_OK);
}

// Ending the instance in the middle of a decode closes everything at once and leaves no
// thread behind that could touch what was closed.
TEST_F(RecognitionPass, EndingTheInstanceDuringADecodeClosesEverything) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  seen.hold = true;
  ASSERT_EQ(lhs_asrAudioSourceStart(session.audioSource), LHS_OK);
  feed(answer());
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release();
  });
  ASSERT_EQ(lhs_UnInitialize(&session.instance), LHS_OK);
  releaser.join();
  uint32_t events = 0;
  int32_t stopped = 0;
  int32_t needData = 0;
  EXPECT_EQ(lhs_asrAudioSourceAdvance(session.audioSource, &events, &stopped, &needData),
            LHS_E_INVALID_HANDLE);
  LhsHandle result{0, 0};
  EXPECT_EQ(lhs_asrRecCreateResult(session.recognizer, &result), LHS_E_INVALID_HANDLE);
  session = Session{};
  session.open(kModelDescriptor, dialogGrammar("Maria", {{"maria-u1", "hola"}}));  // for TearDown
}

// The host's thread activates labels and reads the energy while the loop's thread runs
// passes that decode on the recogniser's thread.
TEST_F(RecognitionPass, LabelsChangeSafelyWhileThePassesRun) {
  ASSERT_EQ(session.activate({"maria-u1"}), LHS_OK);
  std::atomic<int> results{0};
  std::atomic<bool> done{false};
  std::thread loop([&] {
    const auto signal = answer();
    for (int pass = 0; pass < 10; ++pass) {
      if (lhs_asrAudioSourceStart(session.audioSource) != LHS_OK) break;
      bool stopped = false;
      const auto events = feed(signal, &stopped);
      if (stopped && !events.empty() && events.back() == LHS_EVENT_RESULT) ++results;
      lhs_asrAudioSourceBreak(session.audioSource);
    }
    done = true;
  });
  int round = 0;
  while (!done) {
    EXPECT_EQ(session.activate({round++ % 2 == 0 ? "maria-u1" : "maria-u2"}), LHS_OK);
    int32_t level = 0;
    EXPECT_EQ(lhs_asrFxGetEnergyLevel(session.fx, &level), LHS_OK);
  }
  loop.join();
  EXPECT_EQ(results.load(), 10);
}

}  // namespace
}  // namespace kiv::test
