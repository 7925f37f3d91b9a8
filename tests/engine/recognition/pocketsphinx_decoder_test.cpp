/*
 * Drives the decoder with synthesised speech and checks the entries it returns: which rule and
 * words were matched, how confidence sets the doubtful flag, and when runner-ups follow the best
 * entry. The fixture creates a decoder and loads a list of answers into it, so a test can decode
 * at once or load another context first. Samples go in through decode, and the evidence for the
 * latest call is read back afterwards from the same decoder. Many expectations depend on how a
 * synthetic voice scores, so several tests count the utterances that reached the case of interest
 * and require a minimum.
 */
#include "pocketsphinx_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "recognition_test_support.h"
#include "rule_graph_paths.h"

namespace kiv::engine {
namespace {

// Answers a learner gives, ISO 8859-1.
const std::vector<std::string> kAnswers = {
    "hola buenos d\xed"
    "as",
    "muy bien gracias",
    "un vaso de agua",
    "quiero un caf\xe9"
    " con leche",
    "hasta luego",
    "d\xf3"
    "nde est\xe1"
    " la estaci\xf3"
    "n",
};

// Holds one decoder per test, already loaded with the answers. GoogleTest builds a new fixture for
// each test, so a test may load another context or switch rules off without affecting the next
// one.
class PocketSphinxDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.modelDirectory = test::acousticModelDirectory();
    settings_.phoneModel = test::phoneLanguageModel();
    // Without the installed model the tests are skipped rather than failed. The skip returns from
    // SetUp before a decoder is created, and the test body does not run.
    if (settings_.modelDirectory.empty() || settings_.phoneModel.empty()) {
      GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }
    std::string error;
    // The fatal assertions stop SetUp here, so no test body calls a null decoder or one without a
    // context.
    decoder_ = PocketSphinxDecoder::create(settings_, &error);
    ASSERT_NE(decoder_, nullptr) << error;
    ASSERT_TRUE(decoder_->load(test::phraseContext(kAnswers), &error)) << error;
  }

  // Speaks the text and decodes it with whatever context is loaded at that moment. The text must
  // be ISO 8859-1, as the answers are.
  std::vector<Hypothesis> say(const std::string& text, const std::string& voice = "es",
                              std::size_t entries = 5) {
    const std::vector<std::int16_t> samples = test::spokenSamples(text, voice);
    // A fatal assertion needs a function returning void, so this one only records the failure and
    // decoding still goes ahead.
    EXPECT_FALSE(samples.empty()) << "espeak-ng did not speak";
    return decoder_->decode(samples.data(), samples.size(), entries);
  }

  // Kept after SetUp so that tests can create further decoders from the same settings, or from a
  // changed copy.
  PocketSphinxSettings settings_;
  std::unique_ptr<PocketSphinxDecoder> decoder_;
};

TEST_F(PocketSphinxDecoderTest, RecognisesEveryAnswerInTwoAccentsAndTrustsIt) {
  for (const char* voice : {"es", "es-419"}) {
    for (std::size_t r = 0; r < kAnswers.size(); ++r) {
      const std::vector<Hypothesis> entries = say(kAnswers[r], voice);
      ASSERT_FALSE(entries.empty()) << kAnswers[r] << " / " << voice;
      // Rules are numbered in the order of the phrases given to the context, so the index of the
      // answer is also the rule expected.
      EXPECT_EQ(entries[0].rule, static_cast<int>(r)) << kAnswers[r] << " / " << voice;
      EXPECT_GE(entries[0].confidence, kTrustedConfidence) << kAnswers[r] << " / " << voice;
      EXPECT_FALSE(entries[0].doubtful);
      EXPECT_FALSE(entries[0].unfinished) << kAnswers[r] << " / " << voice;
    }
  }
}

// The first words of an answer said alone (the learner paused at a comma): the search's best
// path through the end of the audio stops inside that answer, so whatever whole answer it
// ends on is unfinished.
TEST_F(PocketSphinxDecoderTest, TheFirstWordsOfAnAnswerLeaveTheSearchUnfinished) {
  int matched = 0;  // starts that the search ended on some whole answer
  for (const char* voice : {"es", "es-419"}) {
    for (const char* start :
         {"muy bien", "quiero un caf\xe9", "hola buenos", "un vaso", "d\xf3nde est\xe1"}) {
      const std::vector<Hypothesis> entries = say(start, voice);
      if (!entries.empty()) {
        ++matched;
        EXPECT_TRUE(entries[0].unfinished) << start << " / " << voice;
      }
    }
  }
  // An empty result is accepted for any single start, so this count keeps the test from passing
  // without checking anything: at least two of the ten utterances must end on an answer.
  EXPECT_GE(matched, 2);
}

// Five entries are requested and one comes back: a best entry that is trusted suppresses the
// runner-ups, whatever the limit.
TEST_F(PocketSphinxDecoderTest, ATrustedAnswerStandsAlone) {
  const std::vector<Hypothesis> entries = say(kAnswers[2], "es", 5);
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].rule, 2);
  EXPECT_FALSE(entries[0].doubtful);
}

TEST_F(PocketSphinxDecoderTest, BehindADoubtfulEntryComeDistinctWholeSentencesBestFirst) {
  // Built from the same answers as the decoder's own context, so the rule and word indices in the
  // entries can be looked up here.
  const ContextGraph context = test::phraseContext(kAnswers);
  // Sentences half like an answer ("un vaso de vino" against "un vaso de agua") leave a
  // doubtful best entry above the floor; sentences unlike any answer mostly one below it.
  const struct {
    const char* said;
    const char* voice;
  } utterances[] = {
      {"un vaso de vino", "es"},
      {"un vaso de vino", "es-419"},
      {"quiero un vaso de vino", "es-419"},
      {"quiero aprender a nadar", "es"},
      {"el tren sale a las ocho", "es"},
  };
  // The most entries seen in any call. The checks on runner-ups run only when a second entry
  // exists, so the test ends by requiring that one did.
  std::size_t longest = 0;
  for (const auto& u : utterances) {
    const std::vector<std::int16_t> samples = test::spokenSamples(u.said, u.voice);
    ASSERT_FALSE(samples.empty()) << "espeak-ng did not speak";
    for (std::size_t limit : {1U, 3U, 5U}) {
      const std::vector<Hypothesis> entries = decoder_->decode(samples.data(), samples.size(), limit);
      EXPECT_LE(entries.size(), limit);
      longest = std::max(longest, entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const Hypothesis& h = entries[i];
        // Fatal, because the rule becomes an unsigned index on the next line and a negative one
        // would reach far outside the vector.
        ASSERT_GE(h.rule, 0);
        EXPECT_TRUE(ruleAcceptsWords(context.rules[static_cast<std::size_t>(h.rule)], h.words));
        EXPECT_EQ(h.doubtful, h.confidence < kTrustedConfidence);
        // The presence of a second entry says something about the first: it must be doubtful and
        // yet reach the floor. Confidence may stay equal from one entry to the next but not rise.
        if (i > 0) {
          EXPECT_TRUE(entries[0].doubtful) << u.said;
          EXPECT_GE(entries[0].confidence, kRunnerUpFloor) << u.said;
          EXPECT_LE(h.confidence, entries[i - 1].confidence);
        }
        // Entries count as duplicates only when rule and words both match. One rule may appear
        // twice with different words, since a rule can accept several sentences.
        for (std::size_t j = 0; j < i; ++j) {
          EXPECT_FALSE(entries[j].rule == h.rule && entries[j].words == h.words) << u.said << " entry " << i;
        }
      }
    }
  }
  EXPECT_GE(longest, 2U) << "no doubtful sentence drew more than one entry";
}

// Whether the decoder searches a span short enough for a runner-up below the floor.
bool isShort(const std::vector<std::int16_t>& samples) {
  const SampleSpan span = decodedSpan(samples.data(), samples.size(), 16000);
  // Both sides are multiplied out to avoid a rounding division. A span of 8000 samples gives 8000
  // * 1000 = 8,000,000, the same as 500 * 16000, so it lasts exactly 500 ms. A span equal to the
  // limit still counts as short.
  return (span.end - span.begin) * 1000 <= static_cast<std::size_t>(kShortUtteranceMilliseconds) * 16000;
}

TEST_F(PocketSphinxDecoderTest, ADoubtfulSentenceBelowTheFloorStandsAlone) {
  int belowTheFloor = 0;
  for (const char* stranger : {"hasta luego Mar\xed"
                               "a",
                               "el tren sale a las ocho", "un plato de agua"}) {
    for (const char* voice : {"es", "es-419"}) {
      const std::vector<std::int16_t> samples = test::spokenSamples(stranger, voice);
      // A short utterance may keep a runner-up below the floor, so the rule tested here holds only
      // for longer ones.
      ASSERT_FALSE(isShort(samples)) << stranger;
      const std::vector<Hypothesis> entries = decoder_->decode(samples.data(), samples.size(), 5);
      // Rejected sentences and those that reach the floor fall under other rules. They are passed
      // over, and the count below makes sure that something was left to check.
      if (entries.empty() || entries[0].confidence >= kRunnerUpFloor) continue;
      ++belowTheFloor;
      EXPECT_EQ(entries.size(), 1U) << stranger << " / " << voice;
      EXPECT_TRUE(entries[0].doubtful);
    }
  }
  EXPECT_GE(belowTheFloor, 1) << "no stranger fell below the floor";
}

TEST_F(PocketSphinxDecoderTest, ADoubtfulWordBelowTheFloorKeepsItsRunnerUp) {
  // A short list of single words: a word swallowed by a shorter or longer one comes out far
  // below the floor, and the word said is often the runner-up ("tomates" heard as "vale").
  const std::vector<std::string> words = {"al",     "tren",   "hotel", "sol",  "vale",    "vamos",
                                          "pare",   "cambio", "taxi",  "kilo", "tomates", "huevos",
                                          "fresas", "a",      "de",    "la"};
  std::string error;
  // Replaces the answers loaded by SetUp, so rule numbers now refer to this word list.
  ASSERT_TRUE(decoder_->load(test::phraseContext(words), &error)) << error;
  int belowTheFloor = 0;
  for (const char* said : {"tomates", "tren", "al"}) {
    const std::vector<std::int16_t> samples = test::spokenSamples(said, "es");
    ASSERT_TRUE(isShort(samples)) << said;
    const std::vector<Hypothesis> entries = decoder_->decode(samples.data(), samples.size(), 5);
    if (entries.empty() || !entries[0].doubtful || entries[0].confidence >= kRunnerUpFloor) continue;
    ++belowTheFloor;
    // Exactly two although five were requested: below the floor a short utterance keeps one
    // alternative, and it must belong to another rule.
    ASSERT_EQ(entries.size(), 2U) << said;
    EXPECT_NE(entries[1].rule, entries[0].rule) << said;
    EXPECT_LE(entries[1].confidence, entries[0].confidence) << said;
  }
  EXPECT_GE(belowTheFloor, 1) << "no word fell below the floor";
}

TEST_F(PocketSphinxDecoderTest, TwoDecodersAgreeOnTheSameSpeech) {
  // Each decoder dithers with its own fixed sequence and runs its phone loop beside its search:
  // what another decoder did before, and which of the two searches ends first, change nothing.
  std::string error;
  auto second = PocketSphinxDecoder::create(settings_, &error);
  ASSERT_NE(second, nullptr) << error;
  ASSERT_TRUE(second->load(test::phraseContext(kAnswers), &error)) << error;
  for (const std::vector<std::int16_t>& samples :
       {test::spokenSamples("un vaso de vino", "es"), test::spokenSamples(kAnswers[3], "es-419")}) {
    const std::vector<Hypothesis> ours = decoder_->decode(samples.data(), samples.size(), 5);
    const std::vector<Hypothesis> theirs = second->decode(samples.data(), samples.size(), 5);
    // Two empty results would agree trivially, so the comparison needs at least one entry.
    ASSERT_FALSE(ours.empty());
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(theirs[i].rule, ours[i].rule);
      EXPECT_EQ(theirs[i].words, ours[i].words);
      // Compared for exact equality, not within a tolerance: the same samples must lead to the
      // same arithmetic in both decoders.
      EXPECT_EQ(theirs[i].confidence, ours[i].confidence);
    }
  }
}

TEST_F(PocketSphinxDecoderTest, OnlyActiveRulesAreRecognisedAndSwitchingBackWorks) {
  const std::vector<std::int16_t> samples = test::spokenSamples(kAnswers[4]);
  // One flag per rule, in rule order. Only the flag of the answer being spoken is cleared, so its
  // speech may match another rule or nothing.
  std::vector<bool> active(kAnswers.size(), true);
  active[4] = false;
  decoder_->setActiveRules(active);
  for (const Hypothesis& h : decoder_->decode(samples.data(), samples.size(), 5)) EXPECT_NE(h.rule, 4);

  // With no rule active there is nothing to match, and the result is an empty list rather than a
  // failure.
  decoder_->setActiveRules(std::vector<bool>(kAnswers.size(), false));
  EXPECT_TRUE(decoder_->decode(samples.data(), samples.size(), 5).empty());

  // The rules are switched back on without another load, which shows that deactivating a rule does
  // not discard it.
  decoder_->setActiveRules(std::vector<bool>(kAnswers.size(), true));
  const std::vector<Hypothesis> entries = decoder_->decode(samples.data(), samples.size(), 5);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].rule, 4);
}

TEST_F(PocketSphinxDecoderTest, SpeechOutsideTheGrammarIsNotTrusted) {
  for (const char* stranger : {"el museo cierra los lunes por la ma\xf1"
                               "ana",
                               "mi hermana vive en Barcelona"}) {
    const std::vector<Hypothesis> entries = say(stranger);
    if (entries.empty()) continue;  // no path through the grammar at all: rejected outright
    EXPECT_LT(entries[0].confidence, kTrustedConfidence) << stranger;
    EXPECT_TRUE(entries[0].doubtful) << stranger;
  }
}

TEST_F(PocketSphinxDecoderTest, ANewContextReplacesTheOldOne) {
  std::string error;
  const std::vector<std::string> others = {"buenas tardes", "mucho gusto", "no gracias"};
  ASSERT_TRUE(decoder_->load(test::phraseContext(others), &error)) << error;
  const std::vector<Hypothesis> entries = say("mucho gusto");
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].rule, 1);
  // Words are numbered through the whole context: "buenas tardes" takes 0 and 1, so "mucho gusto"
  // is 2 and 3.
  EXPECT_EQ(entries[0].words, (std::vector<int>{2, 3}));  // indices into the new context's words
}

TEST_F(PocketSphinxDecoderTest, FollowsAlternativesAndOptionalWordsOfARule) {
  // Rule 0: (hola | buenos dias) [amigo]; rule 1: a list of single words, as a word list
  // grammar has them, each its own rule.
  ContextGraph context =
      test::phraseContext({"hola buenos d\xed"
                           "as amigo",
                           "ventana", "perro", "cerveza"});
  RuleGraph& greeting = context.rules[0];
  greeting.stateCount = 4;
  greeting.start = 0;
  greeting.final = 3;
  // Each arc is from state, to state, word index, with -1 for an arc that takes no word. "hola"
  // goes 0 to 2 directly, "buenos" and "días" go through state 1, and from 2 to 3 either "amigo"
  // is said or nothing is. So "hola amigo" yields words 0 and 3.
  greeting.arcs = {{0, 2, 0}, {0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {2, 3, -1}};
  std::string error;
  ASSERT_TRUE(decoder_->load(context, &error)) << error;
  const struct {
    const char* said;
    int rule;
    std::vector<int> words;
  } cases[] = {
      {"hola", 0, {0}},
      {"buenos d\xed"
       "as amigo",
       0,
       {1, 2, 3}},
      {"hola amigo", 0, {0, 3}},
      {"cerveza", 3, {6}},
      {"perro", 2, {5}},
  };
  for (const auto& c : cases) {
    const std::vector<Hypothesis> entries = say(c.said, "es-419");
    ASSERT_FALSE(entries.empty()) << c.said;
    EXPECT_EQ(entries[0].rule, c.rule) << c.said;
    EXPECT_EQ(entries[0].words, c.words) << c.said;
  }
}

TEST_F(PocketSphinxDecoderTest, RefusesAContextItCannotPronounce) {
  std::string error;
  ContextGraph silentWord = test::phraseContext({"hola"});
  // A word with no pronunciation makes load fail, and the message has to name the word.
  silentWord.words[0].pronunciations.clear();
  EXPECT_FALSE(decoder_->load(silentWord, &error));
  EXPECT_NE(error.find("hola"), std::string::npos) << error;

  ContextGraph foreignPhone = test::phraseContext({"hola"});
  // One unknown phone is enough to refuse the context, even beside known ones. The message quotes
  // the whole pronunciation.
  foreignPhone.words[0].pronunciations = {"OW L QQ"};
  EXPECT_FALSE(decoder_->load(foreignPhone, &error));
  EXPECT_NE(error.find("OW L QQ"), std::string::npos) << error;
}

TEST_F(PocketSphinxDecoderTest, WorksWithoutThePhoneLoop) {
  PocketSphinxSettings noLoop = settings_;
  // An empty phone model path is a valid setting: creation, loading and recognition still succeed,
  // but the evidence has no loop margin.
  noLoop.phoneModel.clear();
  std::string error;
  auto decoder = PocketSphinxDecoder::create(noLoop, &error);
  ASSERT_NE(decoder, nullptr) << error;
  ASSERT_TRUE(decoder->load(test::phraseContext(kAnswers), &error)) << error;
  const std::vector<std::int16_t> samples = test::spokenSamples(kAnswers[1]);
  const std::vector<Hypothesis> entries = decoder->decode(samples.data(), samples.size(), 3);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].rule, 1);
  EXPECT_FALSE(decoder->lastEvidence().confidence.haveLoopMargin);
  EXPECT_TRUE(entries[0].wordMargins.empty());  // nothing to weigh the words against
}

// A word the grammar has but the speech does not stands out from the words that were said.
TEST_F(PocketSphinxDecoderTest, AWordNotSaidIsTheWeakestOfItsAnswer) {
  const std::vector<Hypothesis> said = say(kAnswers[2]);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0].wordMargins.size(), said[0].words.size());
  std::istringstream in(kAnswers[2]);
  std::vector<std::string> words{std::istream_iterator<std::string>(in),
                                 std::istream_iterator<std::string>()};
  ASSERT_GE(words.size(), 3U);
  // The middle word of "un vaso de agua" is index 4 / 2 = 2, so the grammar becomes "un vaso
  // zapato agua" while the speech stays the same.
  const std::size_t changed = words.size() / 2;
  words[changed] = "zapato";
  std::string altered;
  for (const std::string& w : words) altered += (altered.empty() ? "" : " ") + w;
  std::string error;
  // The altered sentence is the only rule, so the search has no better answer to turn to and must
  // fit the speech to it.
  ASSERT_TRUE(decoder_->load(test::phraseContext({altered}), &error)) << error;
  const std::vector<Hypothesis> entries = say(kAnswers[2]);
  ASSERT_FALSE(entries.empty());
  const std::vector<double>& margins = entries[0].wordMargins;
  ASSERT_EQ(margins.size(), words.size());
  // The position of the smallest margin must be that of the replaced word, which requires margins
  // in the same order as the words.
  EXPECT_EQ(std::min_element(margins.begin(), margins.end()) - margins.begin(), static_cast<long>(changed))
      << altered;
}

// Uses no fixture, so it runs even where the acoustic model is not installed.
TEST(PocketSphinxDecoderCreation, AMissingModelIsReported) {
  PocketSphinxSettings settings;
  settings.modelDirectory = "no-such-model";
  std::string error;
  EXPECT_EQ(PocketSphinxDecoder::create(settings, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kiv::engine
