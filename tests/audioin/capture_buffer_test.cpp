// The ring between a capture device's callback and the reader, fed here as a device would.
#include "capture_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include "audio_test_support.h"

namespace kiv::audioin {
namespace {

struct Read {
  LhsAudioInStatus result;
  std::vector<std::int16_t> samples;
  std::int32_t audioStatus;
};

Read readOnce(CaptureBuffer& buffer, std::uint32_t capacity) {
  Read r{};
  r.samples.resize(capacity);
  std::uint32_t count = 0;
  r.result = buffer.read(r.samples.data(), capacity, count, r.audioStatus);
  r.samples.resize(count);
  return r;
}

TEST(CaptureBuffer, DeliversTheDevicesFramesMonoAndInOrder) {
  CaptureBuffer buffer(16000, 2, 16000);
  buffer.reset();
  const std::vector<std::int16_t> stereo = {100, 300, -50, -150, 7, 7, 32767, 32767};
  buffer.push(stereo.data(), 4, false);
  const Read r = readOnce(buffer, 4);
  EXPECT_EQ(r.result, LHS_AUDIOIN_OK);
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
  EXPECT_EQ(r.samples, (std::vector<std::int16_t>{200, -100, 7, 32767}));
}

TEST(CaptureBuffer, ReaderThatFallsBehindLearnsOfTheLostSamples) {
  // A tenth of a second of ring at 16 kHz; the device pushes two tenths before the reader
  // comes: what fits is delivered, with the overrun, and the stream goes on normally.
  CaptureBuffer buffer(16000, 1, 16000, 0.1);
  buffer.reset();
  const std::vector<std::int16_t> frames(3200, 5);
  buffer.push(frames.data(), 3200, false);
  Read r = readOnce(buffer, 4000);
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_FIFO_OVERRUN);
  EXPECT_EQ(r.samples.size(), 1600u);
  buffer.push(frames.data(), 800, false);
  r = readOnce(buffer, 800);
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
  EXPECT_EQ(r.samples.size(), 800u);
}

TEST(CaptureBuffer, DeviceThatLostInputReportsAHardwareOverrun) {
  CaptureBuffer buffer(16000, 1, 16000);
  buffer.reset();
  const std::vector<std::int16_t> frames(160, 1);
  buffer.push(frames.data(), 160, true);
  EXPECT_EQ(readOnce(buffer, 1000).audioStatus, LHS_AUDIO_HARDWARE_OVERRUN);
  buffer.push(frames.data(), 160, false);
  EXPECT_EQ(readOnce(buffer, 160).audioStatus, LHS_AUDIO_SAMPLES);
}

TEST(CaptureBuffer, DeviceThatFallsSilentTimesOut) {
  // A device that stops calling back for longer than the stall limit: the read that waited
  // for nothing says so, where one of a device that is merely slow does not.
  CaptureBuffer stalled(16000, 1, 16000, 2.0, std::chrono::milliseconds(0));
  stalled.reset();
  Read r = readOnce(stalled, 160);
  EXPECT_EQ(r.result, LHS_AUDIOIN_OK);
  EXPECT_TRUE(r.samples.empty());
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_TIMEOUT);

  CaptureBuffer slow(16000, 1, 16000, 2.0, std::chrono::hours(1));
  slow.reset();
  r = readOnce(slow, 160);
  EXPECT_TRUE(r.samples.empty());
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
}

TEST(CaptureBuffer, DeviceRateIsConvertedToTheOpenedRate) {
  CaptureBuffer buffer(48000, 1, 16000);
  buffer.reset();
  std::vector<std::int16_t> tone(48000);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] =
        static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * std::numbers::pi * 440 * i / 48000.0)));
  }
  std::vector<std::int16_t> out;
  for (std::size_t at = 0; at < tone.size(); at += 480) {
    buffer.push(tone.data() + at, 480, false);
    const Read r = readOnce(buffer, 160);
    out.insert(out.end(), r.samples.begin(), r.samples.end());
  }
  // The converter holds back a few samples of its filter; the rest is the same tone.
  EXPECT_GT(out.size(), 15900u);
  EXPECT_LE(out.size(), 16000u);
  EXPECT_NEAR(test::rms(out, 500, out.size() - 500), 16000 / std::sqrt(2.0), 300.0);
}

TEST(CaptureBuffer, ReaderWaitingOnItsThreadGetsEverySamplePushedOnTheDevicesThread) {
  // No stall limit to speak of: a feeding thread held up on a busy machine is no failure.
  CaptureBuffer buffer(16000, 1, 16000, 2.0, std::chrono::hours(1));
  buffer.reset();
  std::atomic<bool> pushed{false};
  std::thread device([&] {
    std::vector<std::int16_t> period(160);
    for (int p = 0; p < 100; ++p) {
      for (int i = 0; i < 160; ++i)
        period[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(p * 160 + i);
      buffer.push(period.data(), 160, false);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pushed = true;
  });
  std::vector<std::int16_t> heard;
  while (heard.size() < 16000) {
    const Read r = readOnce(buffer, 512);
    ASSERT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
    heard.insert(heard.end(), r.samples.begin(), r.samples.end());
  }
  device.join();
  ASSERT_EQ(heard.size(), 16000u);
  for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<std::int16_t>(i)) << i;
  EXPECT_TRUE(pushed);
}

TEST(CaptureBuffer, InterruptWakesAWaitingReader) {
  CaptureBuffer buffer(16000, 1, 16000, 2.0, std::chrono::hours(1));
  buffer.reset();
  std::thread stopper([&] { buffer.interrupt(); });
  // Without samples the read waits for at most a tenth of a second; interrupted, it returns
  // with nothing and no timeout.
  const Read r = readOnce(buffer, 16000);
  stopper.join();
  EXPECT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
  EXPECT_TRUE(r.samples.empty());
}

}  // namespace
}  // namespace kiv::audioin
