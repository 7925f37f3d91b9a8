// The rules of the calls themselves, whatever the source: handles, order, arguments, texts,
// and the capture device path on a machine that may have no sound hardware.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <string>

#include "audio_test_support.h"
#include "support/test_support.h"

namespace kiv::audioin::test {
namespace {

using Calls = AudioInTest;

// Runs on the scripted source, so no sound hardware is needed. A second open is refused while the
// first lives; after close and reopen, the old handle is tried on start, read, stop and close.
TEST_F(Calls, OnlyOneInputIsOpenAtATimeAndItsHandleDiesWithIt) {
  ::setenv("KIV_AUDIO_IN", "script:", 1);
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK);
  ASSERT_NE(handle_, 0u);
  // Starts nonzero so that the zero afterwards proves the refused open cleared it.
  LhsAudioInHandle second = 5;
  EXPECT_EQ(lhs_audioinOpen(-1, 16000, &second), LHS_AUDIOIN_E_BUSY);
  EXPECT_EQ(second, 0u);
  EXPECT_NE(statusText(LHS_AUDIOIN_E_BUSY).find("already open"), std::string::npos);

  LhsAudioInHandle stale = handle_;
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
  EXPECT_EQ(handle_, 0u);
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK);
  // If the number were reused at once, a caller still holding the old handle would drive the new
  // input.
  EXPECT_NE(handle_, stale);
  std::int16_t buffer[16];
  std::uint32_t count = 16;
  std::int32_t status = 0;
  EXPECT_EQ(lhs_audioinStart(stale), LHS_AUDIOIN_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_audioinGetSamples(stale, &count, buffer, &status), LHS_AUDIOIN_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_audioinStop(stale), LHS_AUDIOIN_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_audioinClose(&stale), LHS_AUDIOIN_E_INVALID_HANDLE);
  LhsAudioInHandle none = 0;
  EXPECT_EQ(lhs_audioinClose(&none), LHS_AUDIOIN_E_INVALID_HANDLE);
  // The refused calls, closes included, must have left the new input open and not started.
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_OPEN);
}

// Walks one handle through open, start, stop, start and close, trying a read in each phase before
// the restart and a second start while running.
TEST_F(Calls, SamplesComeOnlyBetweenStartAndStop) {
  ::setenv("KIV_AUDIO_IN", "script:", 1);
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK);
  std::int16_t buffer[16];
  std::uint32_t count = 16;
  std::int32_t status = 0;
  EXPECT_EQ(lhs_audioinStop(handle_), LHS_AUDIOIN_OK);  // stopping what is not started is harmless
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer, &status), LHS_AUDIOIN_E_OUT_OF_ORDER);
  // A refused read zeroes the count, which is why it is set back to 16 before each later read.
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
  EXPECT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_E_OUT_OF_ORDER);
  count = 16;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer, &status), LHS_AUDIOIN_OK);
  ASSERT_EQ(lhs_audioinStop(handle_), LHS_AUDIOIN_OK);
  count = 16;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer, &status), LHS_AUDIOIN_E_OUT_OF_ORDER);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);  // and again
  // Closing a started input stops it.
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
}

TEST_F(Calls, NullArgumentsAndUnusableRatesAreRefused) {
  ::setenv("KIV_AUDIO_IN", "script:", 1);
  EXPECT_EQ(lhs_audioinOpen(-1, 16000, nullptr), LHS_AUDIOIN_E_NULL_ARGUMENT);
  // Besides zero and a negative rate, 7999 lies one below the 8000 that opens further down, and
  // 192001 tries the upper end.
  for (const std::int32_t rate : {0, -16000, 7999, 192001}) {
    LhsAudioInHandle handle = 9;
    EXPECT_EQ(lhs_audioinOpen(-1, rate, &handle), LHS_AUDIOIN_E_RATE) << rate;
    EXPECT_EQ(handle, 0u);
    EXPECT_NE(statusText(LHS_AUDIOIN_E_RATE).find(std::to_string(rate) + " Hz"), std::string::npos);
  }
  ASSERT_EQ(lhs_audioinOpen(-1, 8000, &handle_), LHS_AUDIOIN_OK);
  // The input is started first, so the refusals below come from the null arguments and not from
  // calling out of order.
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
  std::int16_t buffer[4];
  std::uint32_t count = 4;
  std::int32_t status = 0;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, nullptr, buffer, &status), LHS_AUDIOIN_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, nullptr, &status), LHS_AUDIOIN_E_NULL_ARGUMENT);
  // The count was 4 going in: a null buffer delivers nothing and must say so.
  EXPECT_EQ(count, 0u);
  count = 4;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer, nullptr), LHS_AUDIOIN_E_NULL_ARGUMENT);
  count = 0;
  // A null buffer is refused only when samples are asked for; with a count of zero it is accepted.
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, nullptr, &status), LHS_AUDIOIN_OK);  // nothing asked
  EXPECT_EQ(lhs_audioinClose(nullptr), LHS_AUDIOIN_E_NULL_ARGUMENT);
}

TEST_F(Calls, SourceThatCannotBeUsedFailsToOpenWithATextThatNamesIt) {
  kiv::test::writeFile("words.txt", "hola\n");
  // `named` is a part that the status text must contain. The cases are a setting that is no known
  // kind of source, a file that does not exist, and one that exists but holds no audio.
  const struct {
    const char* audioIn;
    LhsAudioInStatus status;
    const char* named;
  } cases[] = {
      {"microphone", LHS_AUDIOIN_E_SOURCE, "KIV_AUDIO_IN is 'microphone'"},
      {"file:missing.wav", LHS_AUDIOIN_E_FILE, "'missing.wav': System error : No such file or directory"},
      {"file:words.txt", LHS_AUDIOIN_E_FILE, "'words.txt'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.audioIn);
    // Lives for one iteration, so each case starts again from the unset variable that SetUp left.
    const ScopedEnv in("KIV_AUDIO_IN", c.audioIn);
    LhsAudioInHandle handle = 3;
    EXPECT_EQ(lhs_audioinOpen(-1, 16000, &handle), c.status);
    EXPECT_EQ(handle, 0u);
    const std::string text = statusText(c.status);
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
  }
  // A failed open must not leave an input half open, or the next open would be refused as busy.
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
}

TEST_F(Calls, EveryStatusHasAText) {
  // Starts at -1 to take in a negative value too. The loop ends at LHS_AUDIOIN_E_RATE, so a status
  // numbered above it would need the bound moved.
  for (LhsAudioInStatus status = -1; status <= LHS_AUDIOIN_E_RATE; ++status) {
    EXPECT_FALSE(statusText(status).empty()) << status;
  }
  EXPECT_EQ(statusText(12345), "Unknown audio input status");
  // Position 0 means the text begins with these words; detail may follow them.
  EXPECT_EQ(statusText(LHS_AUDIOIN_E_INVALID_HANDLE).find("Invalid audio input handle"), 0u);
  // A text stays valid after a later failure of the same kind replaced it.
  LhsAudioInHandle handle = 0;
  const ScopedEnv in("KIV_AUDIO_IN", "bad-one");
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle), LHS_AUDIOIN_E_SOURCE);
  // Keeps the raw pointer beside a copy of its text. After the second failure the pointer is read
  // again and must still spell the "bad-one" message, while a new lookup gives the "bad-two" one.
  const std::uint16_t* first = lhs_audioinErrorGetString(LHS_AUDIOIN_E_SOURCE);
  const std::string firstText = statusText(LHS_AUDIOIN_E_SOURCE);
  // Nested in `in`: it is destroyed first and restores "bad-one", then `in` restores the unset
  // variable.
  const ScopedEnv other("KIV_AUDIO_IN", "bad-two");
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle), LHS_AUDIOIN_E_SOURCE);
  std::string again;
  for (const std::uint16_t* p = first; *p != 0; ++p) again.push_back(static_cast<char>(*p));
  EXPECT_EQ(again, firstText);
  EXPECT_NE(statusText(LHS_AUDIOIN_E_SOURCE).find("bad-two"), std::string::npos);
}

// SetUp has unset KIV_AUDIO_IN, so these opens go to a real capture device. Both run inside the
// stderr capture, so output from either would show in `noise`.
TEST_F(Calls, MissingCaptureDeviceFailsFastCleanlyAndQuietly) {
  testing::internal::CaptureStderr();
  const LhsAudioInStatus status = lhs_audioinOpen(-1, 16000, &handle_);
  LhsAudioInHandle other = 0;
  // If the first open succeeded, the second is not tried and the value only fills the variable, as
  // the test is about to be skipped.
  const LhsAudioInStatus noSuchDevice =
      status == LHS_AUDIOIN_OK ? LHS_AUDIOIN_E_NO_DEVICE : lhs_audioinOpen(4096, 16000, &other);
  const std::string noise = testing::internal::GetCapturedStderr();
  // Skips only after the capture has been ended, so stderr is restored on this path too; TearDown
  // closes the opened handle.
  if (status == LHS_AUDIOIN_OK) GTEST_SKIP() << "this machine has a capture device";
  EXPECT_EQ(status, LHS_AUDIOIN_E_NO_DEVICE);
  EXPECT_EQ(handle_, 0u);
  EXPECT_EQ(noSuchDevice, LHS_AUDIOIN_E_NO_DEVICE);
  // The text belongs to the latest failure of this status, here the open of index 4096. The retry
  // below replaces it with the message for the default device.
  EXPECT_NE(statusText(LHS_AUDIOIN_E_NO_DEVICE).find("capture device 4096"), std::string::npos);
  EXPECT_EQ(noise, "") << "the sound libraries' probing reached stderr";
  EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
  // And it can be tried again.
  EXPECT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_E_NO_DEVICE);
  EXPECT_NE(statusText(LHS_AUDIOIN_E_NO_DEVICE).find("No audio capture device"), std::string::npos);
}

}  // namespace
}  // namespace kiv::audioin::test
