#include "capture_source.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <cctype>
#include <string>
#include <vector>

#include "error_text.h"
#include "server_sources.h"

namespace kiv::audioin {
namespace {

// The input latency asked of a sound server's source: what PortAudio suggests for the
// server's own default device through ALSA (its default high input latency there).
constexpr double kServerLatency = 0.035;

// PortAudio's device index that says the device is named in the host API's own stream
// information (here ALSA's device string) rather than by PortAudio's index: -2 in portaudio.h.
constexpr PaDeviceIndex kDeviceNamedByHostApi = -2;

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

// The input devices there are, for the text of a failure: "0 'USB Mic', 2 'default'", and
// the sound server's sources: "; the sound server's sources are: 'room.monitor' (Monitor of Room)".
std::string inputDevices(const std::vector<ServerSource>& sources) {
  std::string list;
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    if (!hasInput(i)) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(i) + " '" + Pa_GetDeviceInfo(i)->name + "'";
  }
  if (list.empty()) list = "none";
  if (!sources.empty()) {
    list += "; the sound server's sources are: ";
    for (std::size_t i = 0; i < sources.size(); ++i) {
      list += (i > 0 ? ", '" : "'") + sources[i].name + "' (" + sources[i].description + ")";
    }
  }
  return list;
}

bool holds(const std::string& text, const std::string& part) {
  return lower(text).find(lower(part)) != std::string::npos;
}

// The first of the server's sources whose name or description holds `part`, in any case.
const ServerSource* findSource(const std::vector<ServerSource>& sources, const std::string& part) {
  for (const ServerSource& source : sources) {
    if (isPlainSourceName(source.name) && (holds(source.name, part) || holds(source.description, part)))
      return &source;
  }
  return nullptr;
}

// The device to open: named in KIV_AUDIO_IN (an index, or a part of its name in any case;
// failing a device of the sound system, a source of the sound server by part of its name or
// description, which goes into `source`), else the one the caller gave, -1 being the default.
LhsAudioInStatus chooseDevice(std::int32_t device, const std::string& name, PaDeviceIndex& index,
                              std::string& source) {
  if (!name.empty()) {
    const bool number = name.find_first_not_of("0123456789") == std::string::npos && name.size() < 6;
    if (number) {
      index = std::stoi(name);
    } else {
      index = paNoDevice;
      for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount() && index == paNoDevice; ++i) {
        if (hasInput(i) && holds(Pa_GetDeviceInfo(i)->name, name)) index = i;
      }
    }
    if (hasInput(index)) return LHS_AUDIOIN_OK;
    const std::vector<ServerSource> sources = number ? std::vector<ServerSource>{} : listServerSources();
    if (const ServerSource* found = findSource(sources, name)) {
      source = found->name;
      return LHS_AUDIOIN_OK;
    }
    return fail(LHS_AUDIOIN_E_NO_DEVICE, "There is no audio capture device '" + name +
                                             "'; the input devices are: " + inputDevices(sources));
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
                                             "; the input devices are: " + inputDevices({}));
  }
  return LHS_AUDIOIN_OK;
}

}  // namespace

std::vector<CaptureDevice> listCaptureDevices() {
  std::vector<CaptureDevice> devices;
  {
    const QuietSoundLibraries quiet;
    if (Pa_Initialize() == paNoError) {
      const PaDeviceIndex byDefault = Pa_GetDefaultInputDevice();
      for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        if (hasInput(i)) devices.push_back({std::to_string(i), Pa_GetDeviceInfo(i)->name, i == byDefault});
      }
      Pa_Terminate();
    }
  }
  for (const ServerSource& source : listServerSources()) {
    if (isPlainSourceName(source.name)) devices.push_back({source.name, source.description, false});
  }
  return devices;
}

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
  std::string source;
  const LhsAudioInStatus chosen = chooseDevice(device, deviceName, index, source);
  if (chosen != LHS_AUDIOIN_OK) return chosen;

  // The opened rate and mono if the device takes them, else its own rate, else stereo.
  PaStreamParameters parameters{};
  parameters.sampleFormat = paInt16;
  std::string deviceLabel;
  double ownRate = 48000.0;
  int mostChannels = 2;
  // A server's source goes through ALSA's "pulse" device, which takes the source's name.
  PaAlsaStreamInfo alsa{};
  const std::string alsaName = "pulse:DEVICE=" + source;
  if (!source.empty()) {
    PaAlsa_InitializeStreamInfo(&alsa);
    alsa.deviceString = alsaName.c_str();
    parameters.device = kDeviceNamedByHostApi;
    parameters.hostApiSpecificStreamInfo = &alsa;
    parameters.suggestedLatency = kServerLatency;
    deviceLabel = source;
  } else {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    parameters.device = index;
    parameters.suggestedLatency = info->defaultHighInputLatency;
    deviceLabel = info->name;
    ownRate = info->defaultSampleRate;
    mostChannels = info->maxInputChannels;
  }
  const double rates[] = {static_cast<double>(rate), ownRate};
  const int channelChoices[] = {1, mostChannels >= 2 ? 2 : 1};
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
    return fail(LHS_AUDIOIN_E_DEVICE, "The audio capture device '" + deviceLabel +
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
    return fail(LHS_AUDIOIN_E_DEVICE, "The audio capture device '" + deviceLabel +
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
