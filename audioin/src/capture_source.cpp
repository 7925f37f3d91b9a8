#include "capture_source.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <cctype>
#include <string>

#include "error_text.h"

namespace kiv::audioin {
namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

// ALSA and JACK write a screenful to stderr while PortAudio probes for devices that are not
// there. Their reporters are switched off only while we probe, and put back afterwards, so
// that a host's own reporters and messages during capture stay as they were.
class QuietSoundLibraries {
 public:
  QuietSoundLibraries()
      : alsa_(snd_lib_error), jackError_(jack_error_callback), jackInfo_(jack_info_callback) {
    snd_lib_error_set_handler(quietAlsa);
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
  }
  QuietSoundLibraries(const QuietSoundLibraries&) = delete;
  QuietSoundLibraries& operator=(const QuietSoundLibraries&) = delete;
  ~QuietSoundLibraries() {
    snd_lib_error_set_handler(alsa_);
    jack_set_error_function(jackError_);
    jack_set_info_function(jackInfo_);
  }

 private:
  snd_lib_error_handler_t alsa_;
  void (*jackError_)(const char*);
  void (*jackInfo_)(const char*);
};

int onAudio(const void* input, void*, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
            PaStreamCallbackFlags flags, void* userData) {
  auto* buffer = static_cast<CaptureBuffer*>(userData);
  if (input != nullptr) {
    buffer->push(static_cast<const std::int16_t*>(input), frameCount, (flags & paInputOverflow) != 0);
  }
  return paContinue;
}

std::string paText(PaError error) { return Pa_GetErrorText(error); }

bool hasInput(PaDeviceIndex index) {
  const PaDeviceInfo* info = index >= 0 && index < Pa_GetDeviceCount() ? Pa_GetDeviceInfo(index) : nullptr;
  return info != nullptr && info->maxInputChannels > 0;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The input devices there are, for the text of a failure: "0 'USB Mic', 2 'default'".
std::string inputDevices() {
  std::string list;
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    if (!hasInput(i)) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(i) + " '" + Pa_GetDeviceInfo(i)->name + "'";
  }
  return list.empty() ? std::string("none") : list;
}

// The device to open: named in KIV_AUDIO_IN (an index, or a part of its name in any case),
// else the one the caller gave, -1 being the default input.
LhsAudioInStatus chooseDevice(std::int32_t device, const std::string& name, PaDeviceIndex& index) {
  if (!name.empty()) {
    if (name.find_first_not_of("0123456789") == std::string::npos && name.size() < 6) {
      index = std::stoi(name);
    } else {
      index = paNoDevice;
      for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount() && index == paNoDevice; ++i) {
        if (hasInput(i) && lower(Pa_GetDeviceInfo(i)->name).find(lower(name)) != std::string::npos) index = i;
      }
    }
    if (!hasInput(index)) {
      return fail(LHS_AUDIOIN_E_NO_DEVICE, "There is no audio capture device '" + name +
                                               "'; the input devices are: " + inputDevices());
    }
    return LHS_AUDIOIN_OK;
  }
  if (device == -1) {
    index = Pa_GetDefaultInputDevice();
    if (index == paNoDevice) {
      return fail(
          LHS_AUDIOIN_E_NO_DEVICE,
          "No audio capture device: the sound system lists " + std::to_string(Pa_GetDeviceCount()) +
              " devices and no default input (set KIV_AUDIO_IN to file:PATH or spool:DIR to play audio "
              "files instead)");
    }
    return LHS_AUDIOIN_OK;
  }
  index = device;
  if (!hasInput(index)) {
    return fail(LHS_AUDIOIN_E_NO_DEVICE, "There is no audio capture device " + std::to_string(device) +
                                             "; the input devices are: " + inputDevices());
  }
  return LHS_AUDIOIN_OK;
}

}  // namespace

CaptureSource::~CaptureSource() {
  if (stream_ != nullptr) {
    if (running_) Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
  }
  if (initialized_) Pa_Terminate();
}

LhsAudioInStatus CaptureSource::open(std::int32_t device, const std::string& deviceName, std::uint32_t rate) {
  const QuietSoundLibraries quiet;
  const PaError initError = Pa_Initialize();
  if (initError != paNoError) {
    return fail(LHS_AUDIOIN_E_DEVICE,
                "The sound system cannot be started (PortAudio: " + paText(initError) + ")");
  }
  initialized_ = true;

  PaDeviceIndex index = paNoDevice;
  const LhsAudioInStatus chosen = chooseDevice(device, deviceName, index);
  if (chosen != LHS_AUDIOIN_OK) return chosen;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);

  // The opened rate and mono if the device takes them, else its own rate, else stereo.
  PaStreamParameters parameters{};
  parameters.device = index;
  parameters.sampleFormat = paInt16;
  parameters.suggestedLatency = info->defaultHighInputLatency;
  const double rates[] = {static_cast<double>(rate), info->defaultSampleRate};
  const int channelChoices[] = {1, info->maxInputChannels >= 2 ? 2 : 1};
  double deviceRate = 0.0;
  PaError lastError = paInvalidSampleRate;
  for (const double r : rates) {
    for (const int channels : channelChoices) {
      parameters.channelCount = channels;
      lastError = Pa_IsFormatSupported(&parameters, nullptr, r);
      if (lastError == paFormatIsSupported) {
        deviceRate = r;
        break;
      }
    }
    if (deviceRate > 0.0) break;
  }
  if (deviceRate <= 0.0) {
    return fail(LHS_AUDIOIN_E_DEVICE, std::string("The audio capture device '") + info->name +
                                          "' cannot record 16-bit samples at " + std::to_string(rate) +
                                          " Hz or its own rate (PortAudio: " + paText(lastError) + ")");
  }

  buffer_ =
      std::make_unique<CaptureBuffer>(static_cast<std::uint32_t>(deviceRate), parameters.channelCount, rate);
  if (!buffer_->valid()) {
    return fail(LHS_AUDIOIN_E_DEVICE,
                "The audio of the capture device cannot be converted to " + std::to_string(rate) + " Hz");
  }
  PaStream* stream = nullptr;
  const PaError openError = Pa_OpenStream(&stream, &parameters, nullptr, deviceRate,
                                          paFramesPerBufferUnspecified, paClipOff, onAudio, buffer_.get());
  if (openError != paNoError) {
    return fail(LHS_AUDIOIN_E_DEVICE, std::string("The audio capture device '") + info->name +
                                          "' cannot be opened (PortAudio: " + paText(openError) + ")");
  }
  stream_ = stream;
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus CaptureSource::start() {
  buffer_->reset();
  const PaError error = Pa_StartStream(stream_);
  if (error != paNoError) {
    return fail(LHS_AUDIOIN_E_DEVICE,
                "The audio capture device cannot be started (PortAudio: " + paText(error) + ")");
  }
  running_ = true;
  return LHS_AUDIOIN_OK;
}

void CaptureSource::stop() {
  buffer_->interrupt();
  if (running_) {
    // Abort, not stop: nothing captured after this moment is wanted, and it does not wait
    // for buffers to drain.
    Pa_AbortStream(stream_);
    running_ = false;
  }
}

LhsAudioInStatus CaptureSource::read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                                     std::int32_t& audioStatus) {
  return buffer_->read(samples, capacity, count, audioStatus);
}

}  // namespace kiv::audioin
