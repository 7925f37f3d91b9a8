// The decoder on real recorded Spanish (the development set that the build writes): the same
// recording decoded again, after others, gets the same entries, and a short word list under
// one label is decoded as a list (no silence to swallow a short word, a margin over the other
// words) however small it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/recognition/recognition_test_support.h"
#include "pocketsphinx_decoder.h"
#include "support/dev_set.h"
#include "support/recognition_context.h"

namespace kiv::engine {
namespace {

std::vector<std::int16_t> recording(const std::string& key, bool narrow) {
  test::DevRecording r;
  r.key = key;
  return test::readDevRecording(test::devSetDirectory(), r, narrow);
}

class RealSpeechDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    PocketSphinxSettings settings;
    settings.modelDirectory = test::acousticModelDirectory();
    settings.phoneModel = test::phoneLanguageModel();
    if (settings.modelDirectory.empty() || settings.phoneModel.empty()) {
      GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    }
    ASSERT_TRUE(std::filesystem::exists(test::devSetDirectory() + "/dev-set.tsv"))
        << "the build writes the development set with scripts/make-dev-set.sh";
    std::string error;
    decoder_ = PocketSphinxDecoder::create(settings, &error);
    ASSERT_NE(decoder_, nullptr) << error;
    ASSERT_TRUE(decoder_->load(test::wordListContext(kWords), &error)) << error;
  }

  std::vector<Hypothesis> decode(const std::vector<std::int16_t>& samples) {
    EXPECT_FALSE(samples.empty()) << "a recording of the set is missing";
    return decoder_->decode(samples.data(), samples.size(), 5);
  }

  // Words of the set that sound alike in pairs, the short "y" among them.
  const std::vector<std::string> kWords = {"catorce", "cuarenta", "ochenta",   "noventa",  "y",
                                           "primero", "tercero",  "noviembre", "diciembre"};
  std::unique_ptr<PocketSphinxDecoder> decoder_;
};

TEST_F(RealSpeechDecoding, TheSameRecordingGetsTheSameEntriesAgainAfterOthers) {
  for (const bool narrow : {true, false}) {
    const std::vector<std::int16_t> word = recording("digits/14", narrow);
    const std::vector<Hypothesis> first = decode(word);
    ASSERT_FALSE(first.empty());
    for (const char* other : {"digits/80", "digits/mon-10", "vm-and"}) decode(recording(other, narrow));
    const std::vector<Hypothesis> again = decode(word);
    ASSERT_EQ(again.size(), first.size()) << (narrow ? "8 kHz" : "16 kHz");
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(again[i].rule, first[i].rule);
      EXPECT_EQ(again[i].confidence, first[i].confidence);
    }
  }
}

// The list's mode comes from its one label, not its size: nine words are weighed against
// each other (the margin over the best other rule), the same words as answers of their own are not.
TEST_F(RealSpeechDecoding, ASmallListUnderOneLabelIsDecodedAsAList) {
  const std::vector<std::int16_t> word = recording("digits/14", false);
  const std::vector<Hypothesis> asList = decode(word);
  ASSERT_FALSE(asList.empty());
  EXPECT_EQ(kWords[static_cast<std::size_t>(asList[0].rule)], "catorce");
  EXPECT_NE(decoder_->lastEvidence().rivalMarginPerFrame, 0.0);

  std::string error;
  ASSERT_TRUE(decoder_->load(test::phraseContext(kWords), &error)) << error;
  const std::vector<Hypothesis> asAnswers = decode(word);
  ASSERT_FALSE(asAnswers.empty());
  EXPECT_EQ(decoder_->lastEvidence().rivalMarginPerFrame, 0.0);
}

}  // namespace
}  // namespace kiv::engine
