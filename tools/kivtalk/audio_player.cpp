#include "audio_player.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>
#include <sndfile.h>

#include <vector>

namespace kivtalk {
namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool captureDeviceExists() {
  snd_lib_error_set_handler(quietAlsa);
  if (Pa_Initialize() != paNoError) return false;
  const bool found = Pa_GetDefaultInputDevice() != paNoDevice;
  Pa_Terminate();
  return found;
}

AudioPlayer::AudioPlayer(bool enabled) : enabled_(enabled) {
  if (!enabled) return;
  // ALSA writes a screenful to stderr while PortAudio probes cards that are not there.
  snd_lib_error_set_handler(quietAlsa);
  if (Pa_Initialize() != paNoError) return;
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  available_ = device != paNoDevice && Pa_GetDeviceInfo(device) != nullptr;
  if (!available_) Pa_Terminate();
}

AudioPlayer::~AudioPlayer() {
  stop();
  if (available_) Pa_Terminate();
}

void AudioPlayer::stop() {
  const std::lock_guard<std::mutex> lock(mutex_);
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  cancel_ = false;
}

bool AudioPlayer::play(const std::string& path) {
  if (!available_ || path.empty()) return false;
  stop();
  const std::lock_guard<std::mutex> lock(mutex_);
  worker_ = std::thread(&AudioPlayer::run, this, path);
  return true;
}

void AudioPlayer::run(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return;
  PaStream* stream = nullptr;
  if (Pa_OpenDefaultStream(&stream, 0, info.channels, paFloat32, info.samplerate,
                           paFramesPerBufferUnspecified, nullptr, nullptr) == paNoError &&
      Pa_StartStream(stream) == paNoError) {
    std::vector<float> buffer(1024 * static_cast<std::size_t>(info.channels));
    sf_count_t frames = 0;
    while (!cancel_ && (frames = sf_readf_float(file, buffer.data(), 1024)) > 0) {
      if (Pa_WriteStream(stream, buffer.data(), static_cast<unsigned long>(frames)) != paNoError) break;
    }
    Pa_StopStream(stream);
  }
  if (stream != nullptr) Pa_CloseStream(stream);
  sf_close(file);
}

}  // namespace kivtalk
