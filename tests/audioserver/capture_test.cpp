// The capture device through a sound server: the default device and the sources chosen by
// name hear what is played into their sinks, and the faults of a device (server gone, source
// suspended or removed) reach the reader as the audio status of a stalled device, after
// which the input opens again once the device is back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "lhs/kiv_audioin_devices.h"
#include "sound_server.h"
#include "support/test_support.h"

namespace kiv::audioin::test {
namespace {

using kiv::test::NullSink;
using kiv::test::SoundServer;

// The sink's name and description come back in its source, as 'kiv_room.monitor' and 'Monitor of
// Classroom_Microphone'. The last two fields are rate and channels.
const NullSink kRoom{"kiv_room", "Classroom_Microphone", 16000, 1};
const NullSink kHeadset{"kiv_headset", "USB_Headset", 48000, 2};  // the server converts it to 16 kHz mono

// Loud and quiet are far apart: the tone plays at half scale (about 11600 RMS), silence is 0.
constexpr double kHeard = 3000.0;
constexpr double kUnheard = 300.0;

class ServerCapture : public AudioInTest {
 protected:
  void startServer(const std::vector<NullSink>& sinks) {
    if (!server_.start(sinks)) GTEST_SKIP() << "no sound server could be started: " << server_.why();
    tone_ = kiv::test::workDirectory() + "/tone.wav";
    writeTone(tone_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 1.5, 0.5);
  }

  // Opens the input the settings name, plays the tone into `sink` while reading, and returns
  // the loudest half second it heard (RMS).
  double loudestWhilePlaying(const std::string& sink) {
    // Each call opens and closes the input anew, so the KIV_AUDIO_IN in force at that moment
    // chooses the device.
    const LhsAudioInStatus opened = lhs_audioinOpen(-1, 16000, &handle_);
    EXPECT_EQ(opened, LHS_AUDIOIN_OK) << statusText(opened);
    if (opened != LHS_AUDIOIN_OK) return -1.0;
    EXPECT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
    readSamples(handle_, 3200, 320);  // the stream settles
    // Playing goes on in the background while the read below listens. That read takes in 3 s,
    // twice the 1.5 s of the tone, so a late start still fits.
    EXPECT_TRUE(server_.startPlaying(tone_, sink));
    LhsAudioInStatus failure = LHS_AUDIOIN_OK;
    std::int32_t audioStatus = LHS_AUDIO_SAMPLES;
    const std::vector<std::int16_t> heard = readSamples(handle_, 16000 * 3, 320, &failure, &audioStatus);
    EXPECT_TRUE(server_.finishPlaying());
    EXPECT_EQ(failure, LHS_AUDIOIN_OK) << statusText(failure);
    EXPECT_EQ(audioStatus, LHS_AUDIO_SAMPLES);
    lhs_audioinClose(&handle_);
    double loudest = 0.0;
    // Windows of 8000 samples, half a second, start every 1600. The tone lasts 1.5 s, so several
    // windows can lie wholly within it, and taking the loudest keeps the silence around it from
    // pulling the result down. With fewer than 8000 samples heard the result is 0.
    for (std::size_t at = 0; at + 8000 <= heard.size(); at += 1600)
      loudest = std::max(loudest, rms(heard, at, at + 8000));
    return loudest;
  }

  SoundServer server_;
  std::string tone_;
};

// kRoom is the first sink handed to the server and the one whose source is expected to be the
// default.
TEST_F(ServerCapture, DefaultDeviceIsTheServersDefaultSourceAndHearsOnlyItsSink) {
  startServer({kRoom, kHeadset});
  EXPECT_GT(loudestWhilePlaying(kRoom.name), kHeard);
  EXPECT_LT(loudestWhilePlaying(kHeadset.name), kUnheard);
}

TEST_F(ServerCapture, SourceIsChosenByPartOfItsNameOrDescription) {
  startServer({kRoom, kHeadset});
  // 'headset' is part of a name and of a description, 'KIV_ROOM.MON' is part of a name in another
  // case, and 'classroom' appears in a description alone.
  const struct {
    const char* setting;
    const NullSink* chosen;
    const NullSink* other;
  } cases[] = {{"device:headset", &kHeadset, &kRoom},
               {"device:KIV_ROOM.MON", &kRoom, &kHeadset},
               {"device:classroom", &kRoom, &kHeadset}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const ScopedEnv in("KIV_AUDIO_IN", c.setting);
    EXPECT_GT(loudestWhilePlaying(c.chosen->name), kHeard);
    EXPECT_LT(loudestWhilePlaying(c.other->name), kUnheard);
  }

  // A name that matches nothing fails the open instead of falling back to the default device, and
  // the text then lists the sources there are.
  const ScopedEnv in("KIV_AUDIO_IN", "device:lapel");
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_E_NO_DEVICE);
  const std::string text = statusText(LHS_AUDIOIN_E_NO_DEVICE);
  EXPECT_NE(text.find("There is no audio capture device 'lapel'"), std::string::npos) << text;
  EXPECT_NE(text.find("'kiv_headset.monitor' (Monitor of USB_Headset)"), std::string::npos) << text;
}

TEST_F(ServerCapture, DeviceListHoldsTheDefaultDeviceAndEverySource) {
  startServer({kRoom, kHeadset});
  std::vector<std::string> lines;
  // The callback is a plain function pointer, so the lambda can capture nothing and the vector
  // travels through the context pointer.
  const int32_t count = kivAudioInListCaptureDevices(
      [](const char* setting, const char* description, int32_t isDefault, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::string(setting) + " " + description +
                                                                   (isDefault != 0 ? " *" : ""));
      },
      &lines);
  EXPECT_EQ(count, static_cast<int32_t>(lines.size()));
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Whole lines are compared and these two carry no star, so the one default counted below is an
  // entry of its own beside the sources.
  EXPECT_TRUE(has("kiv_room.monitor Monitor of Classroom_Microphone"));
  EXPECT_TRUE(has("kiv_headset.monitor Monitor of USB_Headset"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(" *"); }),
            1);
}

TEST_F(ServerCapture, KivtalkListsTheDevicesByTheNamesThatChooseThem) {
  startServer({kRoom, kHeadset});
  std::string out;
  ASSERT_EQ(kiv::test::runProgram({KIVTALK_BINARY, "--list-devices"}, &out), 0) << out;
  // The printed name comes with 'device:' in front, so it can be used as the value of KIV_AUDIO_IN
  // as it stands.
  EXPECT_NE(out.find("  device:kiv_room.monitor  Monitor of Classroom_Microphone\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  device:kiv_headset.monitor  Monitor of USB_Headset\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  (default)\n"), std::string::npos) << out;
}

// Reads until the device stalls; the audio status that ends reading, or -1 past the bound.
std::int32_t readUntilStalled(LhsAudioInHandle handle) {
  std::vector<std::int16_t> buffer(320);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::uint32_t count = 320;
    std::int32_t audioStatus = LHS_AUDIO_SAMPLES;
    // -2 marks a call that failed outright. A stall is different: the call succeeds and the audio
    // status tells of it.
    if (lhs_audioinGetSamples(handle, &count, buffer.data(), &audioStatus) != LHS_AUDIOIN_OK) return -2;
    if (audioStatus != LHS_AUDIO_SAMPLES) return audioStatus;
  }
  return -1;
}

TEST_F(ServerCapture, DeviceThatFailsWhileCapturingIsReportedAndHeardAgainOnceBack) {
  startServer({kRoom});
  // cause brings the device down, mend brings it back before the next row, and openWhileDown is
  // what opening gives in between. A suspended source still opens, because it exists and merely
  // stalls.
  const struct {
    const char* fault;
    std::function<bool(SoundServer&)> cause;
    std::function<bool(SoundServer&)> mend;
    LhsAudioInStatus openWhileDown;
  } cases[] = {
      {"server stopped",
       [](SoundServer& s) {
         s.stop();
         return true;
       },
       [](SoundServer& s) { return s.restart(); }, LHS_AUDIOIN_E_NO_DEVICE},
      {"source suspended",
       [](SoundServer& s) {
         return s.pactl({"suspend-sink", "kiv_room", "1"});
       },
       [](SoundServer& s) {
         return s.pactl({"suspend-sink", "kiv_room", "0"});
       },
       LHS_AUDIOIN_OK},
      {"source removed", [](SoundServer& s) { return s.removeSink("kiv_room"); },
       [](SoundServer& s) {
         // The input is opened without a device name here, so the default source has to be set
         // again once the sink is back.
         return s.addSink(kRoom) && s.pactl({"set-default-source", "kiv_room.monitor"});
       },
       LHS_AUDIOIN_E_DEVICE},  // the server's device is there, with nothing to record from
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK) << statusText(LHS_AUDIOIN_E_NO_DEVICE);
    ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
    // Some audio is read first, so that the fault meets a stream already running.
    readSamples(handle_, 3200, 320);
    ASSERT_TRUE(c.cause(server_));
    EXPECT_EQ(readUntilStalled(handle_), LHS_AUDIO_TIMEOUT);
    ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
    const LhsAudioInStatus whileDown = lhs_audioinOpen(-1, 16000, &handle_);
    EXPECT_EQ(whileDown, c.openWhileDown) << statusText(whileDown);
    // Of the three faults only the suspended source should leave an input open here; it is closed
    // before loudestWhilePlaying() puts a new handle in handle_.
    if (handle_ != 0) lhs_audioinClose(&handle_);
    ASSERT_TRUE(c.mend(server_)) << server_.why();
    EXPECT_GT(loudestWhilePlaying(kRoom.name), kHeard);
  }
}

}  // namespace
}  // namespace kiv::audioin::test
