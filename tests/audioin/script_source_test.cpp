// The scripted source and the call failures that tests arm.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"

namespace kiv::audioin::test {
namespace {

// The kivAudioInScript calls take no handle, so a test can queue steps or arm failures before it
// opens an input.
class Script : public AudioInTest {
 protected:
  void SetUp() override {
    AudioInTest::SetUp();
    ::setenv("KIV_AUDIO_IN", "script:", 1);
  }

  // One call: what it returned, delivered and reported.
  struct Read {
    LhsAudioInStatus result;
    std::vector<std::int16_t> samples;
    std::int32_t audioStatus;
  };
  // The count goes in as the room in the buffer and comes back as the samples delivered; cutting
  // the vector to it lets a test compare contents and length in one step.
  Read readOnce(std::uint32_t capacity) {
    Read r{};
    r.samples.resize(capacity);
    std::uint32_t count = capacity;
    // No test here queues this value, so a call that leaves the audio status alone can be told
    // from one that reports.
    r.audioStatus = -99;
    r.result = lhs_audioinGetSamples(handle_, &count, r.samples.data(), &r.audioStatus);
    r.samples.resize(count);
    return r;
  }
};

// Consecutive values make a lost, doubled or swapped sample show in a comparison. from + n - 1 has
// to fit in 16 bits: ramp(1, 700) runs from 1 to 700.
std::vector<std::int16_t> ramp(std::int16_t from, std::size_t n) {
  std::vector<std::int16_t> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST_F(Script, QueuedSamplesComeInOrderAcrossCallsThenSilence) {
  const std::vector<std::int16_t> a = ramp(1, 700);
  const std::vector<std::int16_t> b = ramp(1000, 500);
  kivAudioInScriptQueueSamples(a.data(), static_cast<std::uint32_t>(a.size()));
  kivAudioInScriptQueueSilence(300);
  kivAudioInScriptQueueSamples(b.data(), static_cast<std::uint32_t>(b.size()));
  openAndStart(16000);

  std::vector<std::int16_t> expected = a;
  expected.insert(expected.end(), 300, 0);
  expected.insert(expected.end(), b.begin(), b.end());
  // 1500 samples in calls of at most 400: the steps are split and joined as the calls need.
  std::vector<std::int16_t> got;
  // The four reads bring 400 of a; 300 of a and 100 zeros; 200 zeros and 200 of b; then the last
  // 300 of b.
  while (got.size() < expected.size()) {
    const Read r = readOnce(400);
    ASSERT_EQ(r.result, LHS_AUDIOIN_OK);
    ASSERT_EQ(r.audioStatus, LHS_AUDIO_SAMPLES);
    // The last read returns 300, not 400: a call that has queued samples to give ends with the
    // queue and is not filled up with idle silence.
    ASSERT_EQ(r.samples.size(), std::min<std::size_t>(400, expected.size() - got.size()));
    got.insert(got.end(), r.samples.begin(), r.samples.end());
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(kivAudioInScriptPending(), 0u);
  // With the queue empty comes silence, paced.
  const Read idle = readOnce(160);
  EXPECT_EQ(idle.result, LHS_AUDIOIN_OK);
  EXPECT_EQ(idle.samples, std::vector<std::int16_t>(160, 0));
  // Idle silence counts as delivered too: 1500 queued samples and 160 idle ones make 1660.
  EXPECT_EQ(kivAudioInScriptSamplesDelivered(), expected.size() + 160);
}

TEST_F(Script, AudioStatusesAndFailuresArriveInStreamOrderEachInACallOfItsOwn) {
  const std::vector<std::int16_t> a = ramp(1, 500);
  const std::vector<std::int16_t> b = ramp(600, 200);
  kivAudioInScriptQueueSamples(a.data(), 500);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_FIFO_OVERRUN);
  kivAudioInScriptQueueSamples(b.data(), 200);
  kivAudioInScriptQueueFailure(LHS_AUDIOIN_E_GENERIC);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_TIMEOUT);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_HARDWARE_OVERRUN);
  kivAudioInScriptQueueAudioStatus(-7);
  kivAudioInScriptQueueFailure(LHS_AUDIOIN_E_DEVICE);
  openAndStart(16000);

  const struct {
    LhsAudioInStatus result;
    std::vector<std::int16_t> samples;
    std::int32_t audioStatus;
  } expected[] = {
      {LHS_AUDIOIN_OK, a, LHS_AUDIO_SAMPLES},
      {LHS_AUDIOIN_OK, {}, LHS_AUDIO_FIFO_OVERRUN},
      {LHS_AUDIOIN_OK, b, LHS_AUDIO_SAMPLES},
      {LHS_AUDIOIN_E_GENERIC, {}, -99},  // a failing call reports no audio status
      {LHS_AUDIOIN_OK, {}, LHS_AUDIO_TIMEOUT},
      {LHS_AUDIOIN_OK, {}, LHS_AUDIO_HARDWARE_OVERRUN},
      {LHS_AUDIOIN_OK, {}, -7},
      {LHS_AUDIOIN_E_DEVICE, {}, -99},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    // There is room for 1000 samples, yet the first read stops at 500, because a status stands
    // next in the queue; what is behind it waits for a later call.
    const Read r = readOnce(1000);
    EXPECT_EQ(r.result, expected[i].result);
    EXPECT_EQ(r.samples, expected[i].samples);
    EXPECT_EQ(r.audioStatus, expected[i].audioStatus);
  }
  EXPECT_EQ(kivAudioInScriptPending(), 0u);
}

TEST_F(Script, QueuedFileIsConvertedToTheOpenedRateAndCutWhereAsked) {
  // Half a second at 44100 Hz becomes 4000 samples at 8000 Hz. The files are queued before the
  // input is opened, so the rate to convert to is known only from the open call that follows.
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5, 0.5);
  ASSERT_EQ(kivAudioInScriptQueueFile("tone.wav", 0), LHS_AUDIOIN_OK);
  // The limit counts samples at the opened rate: 1234 frames at 44100 Hz would come to only about
  // 224. A limit of 0 takes the whole file.
  ASSERT_EQ(kivAudioInScriptQueueFile("tone.wav", 1234), LHS_AUDIOIN_OK);
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_FIFO_OVERRUN);
  EXPECT_EQ(kivAudioInScriptQueueFile("missing.wav", 0), LHS_AUDIOIN_E_FILE);
  openAndStart(8000);
  std::int32_t audioStatus = LHS_AUDIO_SAMPLES;
  const std::vector<std::int16_t> samples = readSamples(handle_, 100000, 512, nullptr, &audioStatus);
  EXPECT_EQ(audioStatus, LHS_AUDIO_FIFO_OVERRUN);
  EXPECT_NEAR(static_cast<double>(samples.size()), 4000.0 + 1234.0, 8.0);
  // The window stays inside the first tone's 4000 samples and leaves out 200 at each end, where
  // the conversion may not be level. A sine of half scale has an RMS of about 11585.
  EXPECT_NEAR(rms(samples, 200, 3800), 0.5 * 32768 / std::sqrt(2.0), 400.0);
}

TEST_F(Script, EachCallCanBeMadeToFailWithAnyStatus) {
  const std::int32_t calls[] = {KIV_AUDIOIN_CALL_OPEN, KIV_AUDIOIN_CALL_START, KIV_AUDIOIN_CALL_GET_SAMPLES,
                                KIV_AUDIOIN_CALL_STOP, KIV_AUDIOIN_CALL_CLOSE};
  for (const std::int32_t call : calls) {
    for (const LhsAudioInStatus status :
         {LhsAudioInStatus{LHS_AUDIOIN_E_GENERIC}, LhsAudioInStatus{LHS_AUDIOIN_E_DEVICE}, 4711}) {
      SCOPED_TRACE(testing::Message() << "call " << call << " status " << status);
      kivAudioInScriptReset();
      kivAudioInScriptFailCall(call, status, 1);
      LhsAudioInHandle handle = 0;
      LhsAudioInStatus open = lhs_audioinOpen(-1, 16000, &handle);
      if (call == KIV_AUDIOIN_CALL_OPEN) {
        EXPECT_EQ(open, status);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
        open = lhs_audioinOpen(-1, 16000, &handle);  // the failure was used up
      }
      ASSERT_EQ(open, LHS_AUDIOIN_OK);
      const LhsAudioInStatus start = lhs_audioinStart(handle);
      EXPECT_EQ(start, call == KIV_AUDIOIN_CALL_START ? status : LHS_AUDIOIN_OK);
      if (start != LHS_AUDIOIN_OK) {
        // The failure was armed for one call, so the second start works; the read below needs a
        // started input.
        ASSERT_EQ(lhs_audioinStart(handle), LHS_AUDIOIN_OK);
      }
      std::int16_t buffer[160];
      std::uint32_t count = 160;
      std::int32_t audioStatus = 0;
      const LhsAudioInStatus read = lhs_audioinGetSamples(handle, &count, buffer, &audioStatus);
      EXPECT_EQ(read, call == KIV_AUDIOIN_CALL_GET_SAMPLES ? status : LHS_AUDIOIN_OK);
      if (read != LHS_AUDIOIN_OK) {
        EXPECT_EQ(count, 0u);
      }
      const LhsAudioInStatus stop = lhs_audioinStop(handle);
      EXPECT_EQ(stop, call == KIV_AUDIOIN_CALL_STOP ? status : LHS_AUDIOIN_OK);
      // A failed call changed nothing: the input is still started, or still open.
      EXPECT_EQ(kivAudioInScriptInputState(),
                stop != LHS_AUDIOIN_OK ? KIV_AUDIOIN_STATE_STARTED : KIV_AUDIOIN_STATE_OPEN);
      // After a failed stop the input is still started, and this close is expected to work all the
      // same. Close itself fails only in rounds where the stop succeeded, so the state is then
      // open, not started.
      const LhsAudioInStatus close = lhs_audioinClose(&handle);
      EXPECT_EQ(close, call == KIV_AUDIOIN_CALL_CLOSE ? status : LHS_AUDIOIN_OK);
      if (close != LHS_AUDIOIN_OK) {
        // The handle outlives a failed close; if it were zeroed, nothing would be left to close
        // the input with.
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_OPEN);
        ASSERT_EQ(lhs_audioinClose(&handle), LHS_AUDIOIN_OK);
      }
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(kivAudioInScriptInputState(), KIV_AUDIOIN_STATE_CLOSED);
    }
  }
}

TEST_F(Script, FailuresLastTheirCountOrUntilCleared) {
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_OPEN, LHS_AUDIOIN_E_NO_DEVICE, 2);
  LhsAudioInHandle handle = 0;
  EXPECT_EQ(lhs_audioinOpen(-1, 16000, &handle), LHS_AUDIOIN_E_NO_DEVICE);
  EXPECT_EQ(lhs_audioinOpen(-1, 16000, &handle), LHS_AUDIOIN_E_NO_DEVICE);
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK);

  // A count of -1 keeps the failure armed for as many calls as come; arming the same call with a
  // count of 0 clears it.
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_START, LHS_AUDIOIN_E_DEVICE, -1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_E_DEVICE);
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_START, LHS_AUDIOIN_E_DEVICE, 0);
  EXPECT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);

  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_STOP, -1, -1);
  EXPECT_EQ(lhs_audioinStop(handle_), -1);
  // The reset clears the armed failure but leaves the input as it was: the same handle can still
  // be stopped.
  kivAudioInScriptReset();
  EXPECT_EQ(lhs_audioinStop(handle_), LHS_AUDIOIN_OK);
}

TEST_F(Script, ErrorTextCanBeMadeMissing) {
  // This call returns text, not a status, so its armed failure shows as a null pointer.
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_ERROR_GET_STRING, LHS_AUDIOIN_E_GENERIC, 1);
  EXPECT_EQ(lhs_audioinErrorGetString(LHS_AUDIOIN_E_DEVICE), nullptr);
  EXPECT_NE(lhs_audioinErrorGetString(LHS_AUDIOIN_E_DEVICE), nullptr);
}

TEST_F(Script, CountsEveryCallFailedOrNot) {
  kivAudioInScriptFailCall(KIV_AUDIOIN_CALL_START, LHS_AUDIOIN_E_DEVICE, 1);
  ASSERT_EQ(lhs_audioinOpen(-1, 16000, &handle_), LHS_AUDIOIN_OK);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_E_DEVICE);
  ASSERT_EQ(lhs_audioinStart(handle_), LHS_AUDIOIN_OK);
  std::int16_t buffer[10];
  for (int i = 0; i < 3; ++i) {
    std::uint32_t count = 10;
    std::int32_t status = 0;
    lhs_audioinGetSamples(handle_, &count, buffer, &status);
  }
  lhs_audioinStop(handle_);
  lhs_audioinClose(&handle_);
  lhs_audioinErrorGetString(3);
  // Indexed by call number. The start that failed is counted with the one that worked, which makes
  // two.
  const std::uint32_t expected[] = {1, 2, 3, 1, 1, 1};
  for (std::int32_t call = 0; call < 6; ++call)
    EXPECT_EQ(kivAudioInScriptCallCount(call), expected[call]) << call;
  EXPECT_EQ(kivAudioInScriptCallCount(6), 0u);
  EXPECT_EQ(kivAudioInScriptCallCount(-1), 0u);
}

TEST_F(Script, ReaderOnAnotherThreadGetsWhatIsQueuedWhileItWaits) {
  openAndStart(16000);
  std::atomic<bool> done{false};
  // Only the reader touches heard and lastStatus while it runs; the test looks at them after the
  // join, so they need no lock.
  std::vector<std::int16_t> heard;
  std::int32_t lastStatus = LHS_AUDIO_SAMPLES;
  std::thread reader([&] {
    std::vector<std::int16_t> buffer(320);
    while (!done) {
      std::uint32_t count = 320;
      std::int32_t status = 0;
      if (lhs_audioinGetSamples(handle_, &count, buffer.data(), &status) != LHS_AUDIOIN_OK) break;
      for (std::uint32_t i = 0; i < count; ++i) {
        // Idle silence falls between utterances in amounts that depend on timing, so zeros are
        // left out; no queued sample is 0.
        if (buffer[i] != 0) heard.push_back(buffer[i]);
      }
      if (status != LHS_AUDIO_SAMPLES) {
        lastStatus = status;
        break;
      }
    }
  });
  std::vector<std::int16_t> spoken;
  for (int utterance = 0; utterance < 20; ++utterance) {
    // Utterance 0 holds 1 to 900 and utterance 19 holds 19001 to 19900: the ranges do not overlap
    // and stay below 32767, so a sample out of order would show.
    const std::vector<std::int16_t> samples = ramp(static_cast<std::int16_t>(1 + utterance * 1000), 900);
    spoken.insert(spoken.end(), samples.begin(), samples.end());
    kivAudioInScriptQueueSamples(samples.data(), 900);
    // Waiting after utterances 0, 5, 10 and 15 lets the queue run dry there; in between,
    // utterances may pile up, so the reader can meet both.
    if (utterance % 5 == 0) {
      ASSERT_EQ(kivAudioInScriptWaitUntilConsumed(10000), 1);
    }
  }
  kivAudioInScriptQueueAudioStatus(LHS_AUDIO_HARDWARE_OVERRUN);  // the device fails mid-stream
  reader.join();
  EXPECT_EQ(heard, spoken);
  EXPECT_EQ(lastStatus, LHS_AUDIO_HARDWARE_OVERRUN);
}

TEST_F(Script, StopAndCloseFromAnotherThreadWakeAWaitingReader) {
  // Many rounds, so that the call also meets the reader at every step of its way in.
  for (int round = 0; round < 50; ++round) {
    const bool closing = round % 2 == 1;
    SCOPED_TRACE(testing::Message() << (closing ? "close" : "stop") << " round " << round);
    // The wait for the reader below needs the count of reads back at zero in each round; a count
    // left from the round before would let it pass before this reader had called.
    kivAudioInScriptReset();
    openAndStart(16000);
    std::thread reader([&] {
      // A whole second asked for in idle silence at real time: it waits until woken.
      std::vector<std::int16_t> buffer(16000);
      std::uint32_t count = 16000;
      std::int32_t status = 0;
      const LhsAudioInStatus result = lhs_audioinGetSamples(handle_, &count, buffer.data(), &status);
      // Woken while it waits; or, should the stop come first, refused.
      EXPECT_TRUE(result == LHS_AUDIOIN_OK || result == LHS_AUDIOIN_E_OUT_OF_ORDER ||
                  result == LHS_AUDIOIN_E_INVALID_HANDLE)
          << result;
    });
    while (kivAudioInScriptCallCount(KIV_AUDIOIN_CALL_GET_SAMPLES) == 0) std::this_thread::yield();
    // A successful close writes 0 through its pointer. Closing a copy leaves handle_, which the
    // reader thread uses, untouched until that thread has been joined.
    LhsAudioInHandle handle = handle_;
    if (closing) {
      ASSERT_EQ(lhs_audioinClose(&handle), LHS_AUDIOIN_OK);
    } else {
      ASSERT_EQ(lhs_audioinStop(handle), LHS_AUDIOIN_OK);
    }
    reader.join();
    if (closing) {
      handle_ = 0;
    } else {
      ASSERT_EQ(lhs_audioinClose(&handle_), LHS_AUDIOIN_OK);
    }
  }
}

}  // namespace
}  // namespace kiv::audioin::test
