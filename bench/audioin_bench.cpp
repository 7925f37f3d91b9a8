// What it costs the reader's thread to turn audio into the opened format, per second of
// audio. Baselines: decoding a file already at the opened rate, and a capture device that
// runs at it; against them, the same with the rate converted and the channels averaged.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "audio_file_reader.h"
#include "capture_buffer.h"

namespace {

constexpr double kSeconds = 10.0;

// A tone file of ten seconds in the temporary directory, made once.
std::string toneFile(int rate, int channels) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kiv-bench-tone-" +
                     std::to_string(rate) + "-" + std::to_string(channels) + ".wav";
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return path;
  const auto frames = static_cast<std::size_t>(kSeconds * rate);
  std::vector<float> data(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::size_t frame = i / static_cast<std::size_t>(channels);
    data[i] =
        0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(frame) / rate));
  }
  sf_writef_float(file, data.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return path;
}

void decodeFile(benchmark::State& state, int rate, int channels) {
  const std::string path = toneFile(rate, channels);
  std::vector<std::int16_t> buffer(800);
  for (auto _ : state) {
    kiv::audioin::AudioFileReader reader;
    if (reader.open(path, 16000) != LHS_AUDIOIN_OK) {
      state.SkipWithError("cannot open the tone file");
      return;
    }
    while (!reader.finished()) benchmark::DoNotOptimize(reader.read(buffer.data(), 800));
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ::unlink(path.c_str());
}

void BM_FileAtTheOpenedRate(benchmark::State& state) { decodeFile(state, 16000, 1); }
void BM_FileConvertedFrom44kStereo(benchmark::State& state) { decodeFile(state, 44100, 2); }

void capture(benchmark::State& state, std::uint32_t deviceRate, int channels) {
  kiv::audioin::CaptureBuffer buffer(deviceRate, channels, 16000);
  const std::size_t period = deviceRate / 100;  // 10 ms callbacks
  std::vector<std::int16_t> frames(period * static_cast<std::size_t>(channels), 1000);
  std::vector<std::int16_t> out(1600);
  for (auto _ : state) {
    buffer.reset();
    for (int p = 0; p < 100; ++p) {  // one second of audio
      buffer.push(frames.data(), period, false);
      std::uint32_t count = 0;
      std::int32_t status = 0;
      buffer.read(out.data(), 1, count, status);  // at least one sample is there: no wait
      benchmark::DoNotOptimize(count);
    }
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CaptureAtTheOpenedRate(benchmark::State& state) { capture(state, 16000, 1); }
void BM_CaptureConvertedFrom48kStereo(benchmark::State& state) { capture(state, 48000, 2); }

BENCHMARK(BM_FileAtTheOpenedRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileConvertedFrom44kStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureAtTheOpenedRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureConvertedFrom48kStereo)->Unit(benchmark::kMicrosecond);

}  // namespace
