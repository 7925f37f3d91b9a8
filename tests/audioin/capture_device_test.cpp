// The capture device path, through PortAudio and ALSA, on ALSA's null device: a device that
// captures as fast as it is asked to, so that any reader falls behind it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "support/test_support.h"

namespace kiv::audioin::test {
namespace {

class CaptureDevice : public AudioInTest {
 protected:
  void SetUp() override {
    AudioInTest::SetUp();
    // Only this configuration: a default device of type null, whatever the machine has.
    kiv::test::writeFile("null-device.conf", "pcm.!default {\n  type null\n}\n");
    ::setenv("ALSA_CONFIG_PATH", (kiv::test::workDirectory() + "/null-device.conf").c_str(), 1);
  }
  void TearDown() override {
    AudioInTest::TearDown();
    ::unsetenv("ALSA_CONFIG_PATH");
  }
};

TEST_F(CaptureDevice, ReaderThatFallsBehindLearnsOfTheOverrunAndTheDeviceStopsAndClosesCleanly) {
  testing::internal::CaptureStderr();
  const LhsAudioInStatus opened = lhs_audioinOpen(-1, 16000, &handle_);
  const std::string noise = testing::internal::GetCapturedStderr();
  if (opened == LHS_AUDIOIN_E_NO_DEVICE) GTEST_SKIP() << "no ALSA null device: " << statusText(opened);
  ASSERT_EQ(opened, LHS_AUDIOIN_OK) << statusText(opened);
  EXPECT_EQ(noise, "");
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);

  // The device outruns the two seconds of ring at once; the next read says so, with the
  // samples it has (whatever the null device leaves in its buffers).
  std::vector<std::int16_t> buffer(1600, 1);
  std::int32_t audioStatus = LHS_AUDIO_SAMPLES;
  std::uint32_t count = 0;
  for (int call = 0; call < 50 && audioStatus == LHS_AUDIO_SAMPLES; ++call) {
    count = 1600;
    ASSERT_EQ(lhs_audioinGetSamples(handle_, &count, buffer.data(), &audioStatus), LHS_AUDIOIN_OK);
  }
  EXPECT_EQ(audioStatus, LHS_AUDIO_FIFO_OVERRUN);
  EXPECT_EQ(count, 1600u);

  ASSERT_EQ(lhs_audioinStop(handle_), LHS_AUDIOIN_OK);
  count = 1600;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer.data(), &audioStatus), LHS_AUDIOIN_E_OUT_OF_ORDER);
  // Started again, the ring starts empty.
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);

  // The same device by its index, and a rate it converts itself.
  ASSERT_EQ(lhs_audioinOpen(0, 44100, &handle_), LHS_AUDIOIN_OK) << statusText(LHS_AUDIOIN_E_DEVICE);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
  count = 1600;
  EXPECT_EQ(lhs_audioinGetSamples(handle_, &count, buffer.data(), &audioStatus), LHS_AUDIOIN_OK);
  EXPECT_GT(count, 0u);
  ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
}

TEST_F(CaptureDevice, DeviceIsChosenByIndexOrPartOfItsNameAndAMissingOneIsNamedWithTheOthers) {
  const struct {
    const char* setting;
    LhsAudioInStatus status;
  } cases[] = {{"device:DEFAULT", LHS_AUDIOIN_OK},
               {"device:0", LHS_AUDIOIN_OK},
               {"device:fau", LHS_AUDIOIN_OK},
               {"device:7", LHS_AUDIOIN_E_NO_DEVICE},
               {"device:USB Headset", LHS_AUDIOIN_E_NO_DEVICE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const ScopedEnv in("KIV_AUDIO_IN", c.setting);
    const LhsAudioInStatus status = lhs_audioinOpen(-1, 16000, &handle_);
    if (status == LHS_AUDIOIN_E_NO_DEVICE && c.status == LHS_AUDIOIN_OK) {
      GTEST_SKIP() << "no ALSA null device: " << statusText(status);
    }
    ASSERT_EQ(status, c.status) << statusText(status);
    if (status == LHS_AUDIOIN_OK) {
      ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
    } else {
      const std::string text = statusText(status);
      EXPECT_NE(text.find(std::string("'") + (c.setting + 7) + "'"), std::string::npos) << text;
      EXPECT_NE(text.find("the input devices are: 0 'default'"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace kiv::audioin::test
