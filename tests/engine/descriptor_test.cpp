// The acoustic data descriptor: what the tool writes reads back; every fault names itself.
#include <gtest/gtest.h>

#include "descriptor.h"
#include "engine_test_support.h"

namespace kiv::engine {
namespace {

// Passes the length along with the bytes, so a text holding NUL bytes reaches the parser whole.
bool parse(const std::string& text, Descriptor* d, std::string* error) {
  return parseDescriptor(text.data(), text.size(), d, error);
}

// Model, dictionary and language are left at their defaults, so the test also shows that the
// defaults are written in a form the parser accepts. The last check pins the default language to
// the literal value.
TEST(Descriptor, TheFormattedDefaultReadsBackUnchanged) {
  Descriptor written;
  written.backend = Backend::Scripted;
  written.sampleRate = 8000;
  Descriptor read;
  std::string error;
  ASSERT_TRUE(parse(formatDescriptor(written), &read, &error)) << error;
  EXPECT_EQ(read.backend, Backend::Scripted);
  EXPECT_EQ(read.sampleRate, 8000);
  EXPECT_EQ(read.model, written.model);
  EXPECT_EQ(read.dictionary, written.dictionary);
  EXPECT_EQ(read.g2pLanguage, "es");
}

TEST(Descriptor, CommentsBlankLinesSpacesAndCrlfAreAllowed) {
  Descriptor d;
  std::string error;
  // Spaces around key and value and the CR before each line feed are dropped, while a space inside
  // a value stays, as in the model path here.
  ASSERT_TRUE(parse("# data\r\n\r\n  backend   =  pocketsphinx  \r\nmodel = /opt/my model\r\n", &d, &error))
      << error;
  EXPECT_EQ(d.backend, Backend::PocketSphinx);
  EXPECT_EQ(d.model, "/opt/my model");
}

// The message is searched for inside the error, so a row may quote just the start of it, as the
// sample_rate rows do.
struct Bad {
  const char* text;
  const char* message;
};

// GoogleTest calls this to show the parameter; without it a failing row would be printed as raw
// bytes.
void PrintTo(const Bad& b, std::ostream* os) { *os << b.message; }

class BadDescriptors : public ::testing::TestWithParam<Bad> {};

TEST_P(BadDescriptors, FailWithAMessageNamingTheProblem) {
  Descriptor d;
  std::string error;
  EXPECT_FALSE(parse(GetParam().text, &d, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDescriptors,
    ::testing::Values(Bad{"", "empty"}, Bad{"# only a comment\n", "missing key 'backend'"},
                      Bad{"backend = scripted\ncolour = blue\n", "line 2: unknown key 'colour'"},
                      Bad{"backend = kaldi\n",
                          "line 1: backend must be 'pocketsphinx' or 'scripted', not 'kaldi'"},
                      Bad{"backend = scripted\nsample_rate = 16k\n", "line 2: sample_rate must be"},
                      Bad{"backend = scripted\nsample_rate = 4000\n", "line 2: sample_rate must be"},
                      Bad{"backend = scripted\ng2p_language = fr\n", "line 2: g2p_language must be 'es'"},
                      Bad{"backend = scripted\nbackend = scripted\n", "line 2: key 'backend' is given twice"},
                      Bad{"backend scripted\n", "line 1: expected 'key = value'"},
                      Bad{"backend =\n", "line 1: key 'backend' needs a value"},
                      Bad{" = x\n", "line 1: expected a key"},
                      Bad{"backend = scripted\n\x01\x02\n", "line 2: control character"}));

TEST(Descriptor, BinaryDataIsNoDescriptor) {
  // The length 7 counts the four visible bytes and three NULs; without it the string would end at
  // the first NUL, with 4 bytes. The literal is split because E is a hex digit and would otherwise
  // be read as part of the \x7F escape.
  const std::string binary(
      "\x7F"
      "ELF\0\0\0",
      7);
  Descriptor d;
  std::string error;
  EXPECT_FALSE(parse(binary, &d, &error));
}

TEST(Descriptor, AMissingModelFailsInitialisationWithItsName) {
  const std::string text = "backend = pocketsphinx\nmodel = /nonexistent/model\n";
  LhsHandle instance{0, 0};
  EXPECT_EQ(lhs_Initialize(nullptr, text.data(), static_cast<uint32_t>(text.size()), &instance), LHS_E_MODEL);
  // The status text carries details of the failure, here the path, so it is read before the next
  // call that fails.
  EXPECT_NE(kiv::test::statusText(LHS_E_MODEL).find("/nonexistent/model"), std::string::npos);
  // An unknown key is a fault of the descriptor and has its own status, apart from a well-formed
  // descriptor whose model cannot be found.
  const std::string bad = "backend = scripted\nspeed = 2\n";
  EXPECT_EQ(lhs_Initialize(nullptr, bad.data(), static_cast<uint32_t>(bad.size()), &instance),
            LHS_E_DESCRIPTOR);
  EXPECT_NE(kiv::test::statusText(LHS_E_DESCRIPTOR).find("unknown key 'speed'"), std::string::npos);
}

TEST(Descriptor, TheFrequencyIsTheDescriptorsSampleRate) {
  const std::string text = "backend = scripted\nsample_rate = 8000\n";
  LhsHandle instance{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, text.data(), static_cast<uint32_t>(text.size()), &instance), LHS_OK);
  int32_t frequency = 0;
  EXPECT_EQ(lhs_GetFrequency(instance, &frequency), LHS_OK);
  EXPECT_EQ(frequency, 8000);
  LhsHandle source{0, 0};
  ASSERT_EQ(lhs_asrCreateAudioSource(instance, &source), LHS_OK);
  uint32_t frame = 0;
  EXPECT_EQ(lhs_asrAudioSourceGetFrameSize(source, &frame), LHS_OK);
  // The size is in bytes, not samples: 8000 samples a second give 80 in 10 ms, at 2 bytes each.
  EXPECT_EQ(frame, 160u);  // 10 ms of 16-bit samples
  // The audio source is still open here, and shutting down the instance must succeed all the same.
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

}  // namespace
}  // namespace kiv::engine
