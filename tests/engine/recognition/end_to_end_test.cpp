// Spoken answers through the whole engine: espeak-ng speaks a phrase into a file, the audio
// input plays it (KIV_AUDIO_IN=file:PATH), and the lhs_ calls compile a dialog grammar,
// build the recogniser chain, run a pass and give the result, whose best entry must be the
// phrase's words as the grammar holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "lhs/lhs_audioin.h"
#include "lhs/lhs_engine.h"
#include "recognition_test_support.h"
#include "support/speech.h"

namespace {

// Plays synthesised Spanish speech into a complete recogniser and compares the text and type of
// the result. SetUp compiles the phrases into one grammar, links source, feature extraction,
// jump-back buffer and recogniser, loads the context and activates every label. recognise() then
// moves samples from the audio input to the source and advances the engine until a result event
// appears, which readResult() turns into strings. Text stays in ISO 8859-1 throughout and is
// converted to UTF-8 only for comparing and printing.
struct Phrase {
  const char* label;
  const char* words;  // ISO 8859-1
};

// Literals are split after an escape because a hexadecimal escape takes in every hex digit that
// follows: "\xedas" would be read as \xeda and an s.
const std::vector<Phrase> kPhrases = {
    {"ana-p1",
     "hola buenos d\xed"
     "as"},
    {"ana-p2",
     "quiero un caf\xe9"
     " con leche"},
    {"ana-p3", "muy bien gracias"},
    {"ana-p4", "hasta luego"},
    {"ana-p5",
     "d\xf3"
     "nde est\xe1"
     " la estaci\xf3"
     "n"},
};

// The grammar as the dialog grammar writer makes it, UTF-16LE without byte-order mark.
std::string grammarBytes() {
  // The start rule must name each phrase rule defined below it, so both loops count from 1 to the
  // number of phrases.
  std::string text = "#BNF+EM V1.0;\n\n!grammar \"ana\";\n!language \"American English\";\n\n!start";
  for (std::size_t n = 1; n <= kPhrases.size(); ++n) text += " <phrase " + std::to_string(n) + ">";
  text += ";\n\n";
  for (std::size_t n = 1; n <= kPhrases.size(); ++n) {
    text += "<phrase " + std::to_string(n) + ">: !label(\"ana\", \"" + kPhrases[n - 1].label + "\") " +
            kPhrases[n - 1].words + ";\n";
  }
  std::string bytes;
  // ISO 8859-1 codes equal the first 256 Unicode code points, so a zero byte after each character
  // gives UTF-16LE: 0xED becomes ED 00.
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

class EndToEndTest : public ::testing::Test {
 protected:
  // Creates the objects in the order they depend on each other. A failed ASSERT leaves at once,
  // with the later handles still {0, 0}.
  void SetUp() override {
    const std::string model = kiv::test::acousticModelDirectory();
    const std::string phones = kiv::test::phoneLanguageModel();
    const std::string dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
    if (model.empty() || phones.empty()) GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
    const std::string descriptor = "backend = pocketsphinx\nmodel = " + model +
                                   "\ndictionary = " + dictionary + "\nphone_model = " + phones + "\n";
    ASSERT_EQ(
        lhs_Initialize(nullptr, descriptor.data(), static_cast<uint32_t>(descriptor.size()), &instance_),
        LHS_OK);
    ASSERT_EQ(lhs_GetFrequency(instance_, &frequency_), LHS_OK);
    LhsHandle g2p{0, 0};
    LhsHandle lexicon{0, 0};
    ASSERT_EQ(lhs_asrCreateG2P(instance_, &g2p), LHS_OK);
    ASSERT_EQ(lhs_asrCreateLex(instance_, &lexicon), LHS_OK);
    ASSERT_EQ(lhs_asrLexSetG2P(lexicon, g2p), LHS_OK);
    const std::string bytes = grammarBytes();
    ASSERT_EQ(lhs_asrCreateGrmFromText(instance_, lexicon, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                       nullptr, 0, nullptr, &grammar_),
              LHS_OK);
    // The lexicon and the converter are needed only for compiling, so they can go before the
    // context is built.
    ASSERT_EQ(lhs_asrLexClearG2P(lexicon), LHS_OK);
    ASSERT_EQ(lhs_asrLexClose(&lexicon), LHS_OK);
    ASSERT_EQ(lhs_asrG2PClose(&g2p), LHS_OK);
    ASSERT_EQ(lhs_asrCreateCtxFromGrammarHandles(instance_, &grammar_, 1, nullptr, 0, nullptr, &context_),
              LHS_OK);
    ASSERT_EQ(lhs_asrCreateAudioSource(instance_, &source_), LHS_OK);
    ASSERT_EQ(lhs_asrCreateFx(instance_, &fx_), LHS_OK);
    ASSERT_EQ(lhs_asrCreateJumpBackBuf(instance_, &jumpBack_), LHS_OK);
    ASSERT_EQ(lhs_asrCreateRec(instance_, &recognizer_), LHS_OK);
    ASSERT_EQ(lhs_asrAudioSourceSetConsumer(source_, fx_), LHS_OK);
    ASSERT_EQ(lhs_asrFxSetJumpbackConsumer(fx_, jumpBack_), LHS_OK);
    ASSERT_EQ(lhs_asrJumpBackBufSetConsumer(jumpBack_, recognizer_), LHS_OK);
    // The context must be loaded before labels are activated, because activation is refused for a
    // context that is not in the recogniser.
    ASSERT_EQ(lhs_asrRecLoadContext(recognizer_, context_, 1, 0, 0), LHS_OK);
    ASSERT_EQ(lhs_asrRecSetAllOptimalValues(recognizer_), LHS_OK);
    activateAll();
  }

  // Runs even after a skip or a failed SetUp, when handles may still be {0, 0}, so no status is
  // checked. The order matters: links and the context cannot be released during a pass, so the
  // break comes first, and a loaded context cannot be closed, so it is unloaded before that.
  void TearDown() override {
    lhs_asrAudioSourceBreak(source_);
    lhs_asrRecUnloadContext(recognizer_);
    lhs_asrJumpBackBufReleaseConsumer(jumpBack_);
    lhs_asrFxReleaseJumpbackConsumer(fx_);
    lhs_asrAudioSourceReleaseConsumer(source_);
    lhs_asrRecClose(&recognizer_);
    lhs_asrJumpBackBufClose(&jumpBack_);
    lhs_asrFxClose(&fx_);
    lhs_asrAudioSourceClose(&source_);
    lhs_asrCtxClose(&context_);
    lhs_asrGrmClose(&grammar_);
    lhs_UnInitialize(&instance_);
  }

  void activateAll() {
    LhsChar** texts = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(lhs_asrCtxGetLabels(context_, &texts, &count), LHS_OK);
    // One label per phrase: the first argument of !label, "ana", does not count as a label of its
    // own.
    ASSERT_EQ(count, kPhrases.size());
    std::vector<LhsLabel> labels;
    // Flag 0 requests the label. The entries are built from the pointers in texts, so the array is
    // freed only after the activation.
    for (uint32_t i = 0; i < count; ++i) labels.push_back(LhsLabel{0, texts[i]});
    ASSERT_EQ(lhs_asrCtxActivateLabels(context_, recognizer_, labels.data(), count), LHS_OK);
    ASSERT_EQ(lhs_asrCtxFreeLabels(context_, texts), LHS_OK);
  }

  // Plays the file through the audio input into one pass; the texts of its result, best
  // first (empty when no result came within the time limit).
  std::vector<std::string> recognise(const std::string& wavPath, std::int32_t* type) {
    ::setenv("KIV_AUDIO_IN", ("file:" + wavPath).c_str(), 1);
    ::setenv("KIV_AUDIO_SPEED", "8", 1);
    std::vector<std::string> texts;
    LhsAudioInHandle input = 0;
    EXPECT_EQ(lhs_audioinOpen(-1, frequency_, &input), LHS_AUDIOIN_OK);
    EXPECT_EQ(lhs_audioinStart(input), LHS_AUDIOIN_OK);
    uint32_t frameSize = 0;
    EXPECT_EQ(lhs_asrAudioSourceGetFrameSize(source_, &frameSize), LHS_OK);
    // The frame size is in bytes and the buffer holds 16-bit samples, so this is room for ten
    // frames: 320 bytes a frame would give 1600 samples.
    std::vector<std::int16_t> buffer(frameSize * 10 / 2);
    EXPECT_EQ(lhs_asrAudioSourceStart(source_), LHS_OK);
    // Keeps a pass that never gives a result from looping for ever. It is looked at between blocks
    // of audio, not inside the inner loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
      // Goes in as the number of samples wanted and comes back as the number delivered. Zero means
      // that the file has ended, which the source is then told.
      uint32_t count = static_cast<uint32_t>(buffer.size() - 1);
      int32_t audioStatus = 0;
      if (lhs_audioinGetSamples(input, &count, buffer.data(), &audioStatus) != LHS_AUDIOIN_OK) break;
      if (count > 0) {
        // The source counts bytes, hence twice the number of samples.
        EXPECT_EQ(lhs_asrAudioSourceSupplyData(source_, buffer.data(), count * 2), LHS_OK);
      } else {
        EXPECT_EQ(lhs_asrAudioSourceNoMoreData(source_), LHS_OK);
      }
      int32_t stopped = 0;
      int32_t needData = 0;
      // One block can take several steps, so the engine is advanced until it asks for more data or
      // stops. A result event does not leave this loop, which lets the pass run on to its next
      // halt.
      while (stopped == 0 && needData == 0) {
        uint32_t events = 0;
        if (lhs_asrAudioSourceAdvance(source_, &events, &stopped, &needData) != LHS_OK) return texts;
        if ((events & LHS_EVENT_RESULT) != 0) {
          texts = readResult(type);
          done = true;
        }
      }
    }
    lhs_audioinClose(&input);
    return texts;
  }

  std::vector<std::string> readResult(std::int32_t* type) {
    std::vector<std::string> texts;
    LhsHandle result{0, 0};
    EXPECT_EQ(lhs_asrRecCreateResult(recognizer_, &result), LHS_OK);
    uint32_t count = 0;
    EXPECT_EQ(lhs_asrResGetNbrOfUtterances(result, &count), LHS_OK);
    EXPECT_EQ(lhs_asrResGetType(result, type), LHS_OK);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t confidence = 0;
      uint32_t length = 0;
      // The first call passes no buffer and only asks for the length; the second fills a buffer of
      // that size.
      EXPECT_EQ(lhs_asrResGetString(result, i, &confidence, nullptr, &length), LHS_OK);
      std::vector<LhsChar> wide(length);
      EXPECT_EQ(lhs_asrResGetString(result, i, &confidence, wide.data(), &length), LHS_OK);
      std::string text;
      // Stops at a terminating zero or at the end of the buffer, whichever comes first. The
      // grammar holds only characters below 256, so narrowing gives back their ISO 8859-1 bytes.
      for (std::size_t j = 0; j < wide.size() && wide[j] != 0; ++j)
        text.push_back(static_cast<char>(wide[j]));
      texts.push_back(text);
    }
    EXPECT_EQ(lhs_asrResClose(&result), LHS_OK);
    return texts;
  }

  LhsHandle instance_{0, 0}, grammar_{0, 0}, context_{0, 0}, source_{0, 0}, fx_{0, 0}, jumpBack_{0, 0},
      recognizer_{0, 0};
  std::int32_t frequency_ = 16000;
};

// All phrases pass through one chain, each in a pass of its own. A start is refused while a pass
// is running, so every pass has to end properly for the next phrase to work.
TEST_F(EndToEndTest, SpokenPhrasesComeOutAsTheirGrammarWordsOnTop) {
  for (std::size_t n = 0; n < kPhrases.size(); ++n) {
    const std::string path = "phrase" + std::to_string(n) + ".wav";
    ASSERT_TRUE(kiv::test::synthesizeSpanish(kPhrases[n].words, path, n % 2 == 0 ? "es" : "es-419", 140));
    // No result leaves the type at -1, so it cannot be mistaken for one that the engine reported.
    std::int32_t type = -1;
    const std::vector<std::string> texts = recognise(path, &type);
    ASSERT_FALSE(texts.empty()) << "no result for " << kiv::test::latin1ToUtf8(kPhrases[n].words);
    EXPECT_EQ(kiv::test::latin1ToUtf8(texts[0]), kiv::test::latin1ToUtf8(kPhrases[n].words));
    EXPECT_EQ(type, LHS_RESULT_RECOGNISED) << kiv::test::latin1ToUtf8(kPhrases[n].words);
  }
}

}  // namespace

namespace {

// The grammar can only answer with one of its own phrases, so the returned text says nothing here
// and is dropped. What counts is that the type marks the answer as doubtful; with no result at all
// it would stay -1 and the test would fail.
TEST_F(EndToEndTest, ASentenceOutsideTheGrammarComesOutDoubtful) {
  ASSERT_TRUE(kiv::test::synthesizeSpanish("mi hermana vive en Barcelona", "stranger.wav", "es", 140));
  std::int32_t type = -1;
  recognise("stranger.wav", &type);
  EXPECT_EQ(type, LHS_RESULT_DOUBTFUL);
}

}  // namespace
