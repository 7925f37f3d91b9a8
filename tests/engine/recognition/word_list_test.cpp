// The classroom drill's word list: every word and phrase of the sample game's three dialogs
// recognisable at once, in the grammar the library itself writes for them
// (tests/sample_word_list), decoded by PocketSphinx on speech that espeak-ng synthesises.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "confidence.h"
#include "pocketsphinx_decoder.h"
#include "recognition_test_support.h"
#include "support/recognition_context.h"
#include "support/speech.h"

namespace kiv::engine {
namespace {

class SampleWordList : public ::testing::Test {
 protected:
  void SetUp() override {
    PocketSphinxSettings settings;
    settings.modelDirectory = test::acousticModelDirectory();
    settings.phoneModel = test::phoneLanguageModel();
    if (settings.modelDirectory.empty() || settings.phoneModel.empty()) {
      GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }
    std::string error;
    ASSERT_TRUE(test::grammarContextFromFile(test::sampleWordListPath(), &list_, &error)) << error;
    // Every word and phrase of the three dialogs, one rule each.
    ASSERT_GT(list_.ruleTexts.size(), 100U);
    decoder_ = PocketSphinxDecoder::create(settings, &error);
    ASSERT_NE(decoder_, nullptr) << error;
    ASSERT_TRUE(decoder_->load(list_.graph, &error)) << error;
  }

  std::vector<Hypothesis> say(const std::string& latin1Text, const std::string& voice) {
    const std::vector<std::int16_t> samples = test::spokenSamples(latin1Text, voice);
    EXPECT_FALSE(samples.empty()) << "espeak-ng did not speak";
    return decoder_->decode(samples.data(), samples.size(), 5);
  }

  // The text of the rule heard on top, or "(nothing)".
  std::string heard(const std::string& latin1Text, const std::string& voice) {
    const std::vector<Hypothesis> entries = say(latin1Text, voice);
    return entries.empty() ? "(nothing)" : list_.ruleTexts[static_cast<std::size_t>(entries[0].rule)];
  }

  test::GrammarContext list_;
  std::unique_ptr<PocketSphinxDecoder> decoder_;
};

// Short words next to a hundred others: with the narrow beams of a big grammar and silence
// free to cover speech, they came out as other words ("tengo" as "cinco", "no" as "puedo")
// or as the one-letter word "a".
TEST_F(SampleWordList, ShortWordsSpokenAloneAreHeardAsThemselves) {
  const std::vector<std::string> words = {"tengo", "no", "pues", "eso", "cinco", "bien", "aqu\xed", "hora"};
  for (const char* voice : {"es", "es-419"}) {
    for (const std::string& word : words) {
      EXPECT_EQ(heard(word, voice), word) << test::latin1ToUtf8(word) << " / " << voice;
    }
  }
}

// Words the English model hears poorly; when one comes out doubtful, the rule it beat follows
// it, doubtful too and no surer, so that a drill asking for that word still finds it, but only
// when that rule lost by little and its own confidence is not nil: otherwise it is nearly
// always a wrong word that the drill would take if it were asked.
TEST_F(SampleWordList, ADoubtfulResultIsFollowedByTheRuleItBeatWhenItsEvidenceAllows) {
  const std::vector<std::string> words = {"s\xed", "una", "un", "qu\xe9", "pare", "debo", "al", "tarjeta"};
  int followed = 0;
  for (const char* voice : {"es", "es-419"}) {
    for (const std::string& word : words) {
      const std::vector<Hypothesis> entries = say(word, voice);
      ASSERT_FALSE(entries.empty()) << test::latin1ToUtf8(word) << " / " << voice;
      if (!entries[0].doubtful) {
        EXPECT_EQ(entries.size(), 1U) << test::latin1ToUtf8(word) << " / " << voice;
        continue;
      }
      ASSERT_LE(entries.size(), 2U) << test::latin1ToUtf8(word) << " / " << voice;
      const double margin = decoder_->lastEvidence().rivalMarginPerFrame;
      if (entries.size() == 1) continue;
      EXPECT_NE(entries[1].rule, entries[0].rule);
      EXPECT_TRUE(entries[1].doubtful);
      EXPECT_LE(entries[1].confidence, entries[0].confidence);
      EXPECT_GE(entries[1].confidence, kRunnerUpOwnFloor);
      EXPECT_LE(margin, kRunnerUpMargin);
      ++followed;
    }
  }
  EXPECT_GT(followed, 0);
}

// The margin and the runner-up come from the one search over the active rules: the rule beaten
// is another active rule, never one switched off, the best path never loses to it, and asking
// the search about the other rules leaves the next decode of the same speech with the same
// entries.
TEST_F(SampleWordList, TheRuleABestEntryBeatIsAnotherActiveRuleOfTheSameSearch) {
  const std::vector<std::string> words = {"s\xed", "una", "un", "qu\xe9", "debo", "al"};
  std::vector<bool> active(list_.ruleTexts.size());
  for (std::size_t r = 0; r < active.size(); ++r) {
    const bool asked = std::find(words.begin(), words.end(), list_.ruleTexts[r]) != words.end();
    active[r] = asked || r % 2 == 0;
  }
  decoder_->setActiveRules(active);
  int followed = 0;
  for (const char* voice : {"es", "es-419"}) {
    for (const std::string& word : words) {
      const std::vector<std::int16_t> samples = test::spokenSamples(word, voice);
      ASSERT_FALSE(samples.empty()) << "espeak-ng did not speak";
      const std::vector<Hypothesis> entries = decoder_->decode(samples.data(), samples.size(), 5);
      ASSERT_FALSE(entries.empty()) << test::latin1ToUtf8(word) << " / " << voice;
      EXPECT_GE(decoder_->lastEvidence().rivalMarginPerFrame, 0.0) << test::latin1ToUtf8(word);
      for (const Hypothesis& h : entries) EXPECT_TRUE(active[static_cast<std::size_t>(h.rule)]);
      if (entries.size() > 1) ++followed;
      const std::vector<Hypothesis> again = decoder_->decode(samples.data(), samples.size(), 5);
      ASSERT_EQ(again.size(), entries.size()) << test::latin1ToUtf8(word) << " / " << voice;
      for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(again[i].rule, entries[i].rule);
    }
  }
  EXPECT_GT(followed, 0);
}

TEST(WordListConfidence, ANarrowWinOverAnotherWordIsDoubtfulHoweverWellItFits) {
  EXPECT_LT(wordListConfidence(9900, 0.5), kTrustedConfidence);
  EXPECT_LT(wordListConfidence(9900, -3.0), kTrustedConfidence);
  EXPECT_GE(wordListConfidence(9000, 20.0), kTrustedConfidence);
  // A win beyond the widest margin counts as the widest margin.
  EXPECT_EQ(wordListConfidence(6000, 1000.0), wordListConfidence(6000, kWidestRivalMargin));
  EXPECT_LT(wordListConfidence(100, kWidestRivalMargin), wordListConfidence(9000, kWidestRivalMargin));
}

}  // namespace
}  // namespace kiv::engine
