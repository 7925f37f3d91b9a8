// Capture-to-verdict latency through the exported interface, on the two roads an answer takes
// into the library: a sound server's capture device (the answer played into a PulseAudio
// daemon's null sink and heard through its monitor on PortAudio's default device, as a
// learner's microphone) and the spool file source at real time (the road of the file-source
// figures). Rounds alternate between the two, on the same answers and the same engine.
// A round's latency runs from the end of the answer's speech to KivCheckVRResult's verdict in
// a host that polls every millisecond. The end of speech is the file's end less its trailing
// quiet (the last sample above 500): for the server, the file's end is when paplay has
// drained it into the sink; for the spool, when the source has delivered its last samples
// (it removes the file then). So the figure holds the engine's own wait for trailing silence,
// on both roads alike. A plain program, not a test:
//   build/normal/bench/bench_capture_latency [rounds per road, default 8]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>
#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/voice.h"

#include "sound_server.h"
#include "support/speech.h"

namespace {

using Clock = std::chrono::steady_clock;

bool waitFor(bool (*done)(), std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool listening() { return kiv::state().voiceRecognition->isVoiceRecognitionOn(); }
bool notListening() { return !listening(); }
bool resultThere() { return kiv::state().voiceRecognition->getResultCount() > 0; }

// Puts Pablo back on his first question and the loop on the given source.
bool listenOn(KivCharacter* pablo, const char* audioIn) {
  KivStopVoiceRecognitionThread();
  if (!waitFor(notListening, std::chrono::seconds(30))) {
    std::fprintf(stderr, "the loop did not stop\n");
    return false;
  }
  if (audioIn != nullptr) {
    ::setenv("KIV_AUDIO_IN", audioIn, 1);
  } else {
    ::unsetenv("KIV_AUDIO_IN");
  }
  pablo->setPhraseKey("pablo-ci1");
  KivPhrase* answers[10] = {};
  KivGetPlayerPhrases(answers);  // the labels of the question's answers
  KivLaunchVoiceRecognitionThread();
  if (!waitFor(listening, std::chrono::seconds(30))) {
    std::fprintf(stderr, "the loop did not start listening on %s\n",
                 audioIn != nullptr ? audioIn : "the device");
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return true;
}

// Milliseconds of quiet after the last sample above 500 of a WAV file.
double trailingQuietMs(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return 0.0;
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] > 500 || samples[i] < -500) last = i;
  }
  const auto framesAfter = static_cast<double>(samples.size() - last) / info.channels;
  return 1000.0 * framesAfter / info.samplerate;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void summarise(const char* road, std::vector<double> ms, int moved) {
  if (ms.empty()) {
    std::printf("%-28s no round completed\n", road);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s rounds %2zu  median %6.0f ms  min %6.0f  max %6.0f  (answers taken %d)\n", road,
              ms.size(), ms[ms.size() / 2], ms.front(), ms.back(), moved);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
  char pattern[] = "/tmp/kivlatency-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) return 1;
  const std::string work = pattern;
  std::filesystem::copy(std::string(KIV_SOURCE_DIR) + "/examples/game", ".",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories("spool");

  kiv::test::SoundServer server;
  if (!server.start({{"kiv_room", "Classroom_Microphone", 16000, 1}})) {
    std::fprintf(stderr, "no sound server: %s\n", server.why().c_str());
    return 1;
  }
  const std::vector<std::string> texts = {"Un kilo de tomates", "Media docena de huevos",
                                          "Solo estoy mirando"};
  std::vector<std::string> wavs;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    wavs.push_back(work + "/answer-" + std::to_string(i) + ".wav");
    if (!kiv::test::synthesizeSpanish(texts[i], wavs.back(), "es", 140)) return 1;
  }

  KivLoadProfiles();
  KivSetCurrentProfile("lucia");
  KivSetCurrentMission("latency");
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  if (pablo == nullptr || !KivInitializeVoiceRecognition()) return 1;
  KivSetCharacter(pablo);

  const std::string spool = "spool:" + work + "/spool";
  std::vector<double> serverMs;
  std::vector<double> spoolMs;
  int serverMoved = 0;
  int spoolMoved = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string& wav = wavs[static_cast<std::size_t>(round) % wavs.size()];
    bool moved = false;
    const double quiet = trailingQuietMs(wav);
    // The server's device: the verdict may come before paplay has drained the file's quiet
    // tail, so both are watched.
    if (listenOn(pablo, nullptr) && server.startPlaying(wav, "kiv_room")) {
      Clock::time_point fileEnd{};
      Clock::time_point verdict{};
      const auto deadline = Clock::now() + std::chrono::seconds(60);
      while ((fileEnd == Clock::time_point{} || verdict == Clock::time_point{}) && Clock::now() < deadline) {
        if (fileEnd == Clock::time_point{} && !server.playing()) fileEnd = Clock::now();
        if (verdict == Clock::time_point{} && resultThere()) {
          moved = KivCheckVRResult();
          verdict = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (fileEnd != Clock::time_point{} && verdict != Clock::time_point{}) {
        serverMs.push_back(ms(verdict - fileEnd) + quiet);
        serverMoved += moved ? 1 : 0;
        std::fprintf(stderr, "round %d, server: %.0f ms\n", round + 1, serverMs.back());
      }
    }
    // The spool at real time.
    if (listenOn(pablo, spool.c_str())) {
      const std::string name = work + "/spool/answer.wav";
      std::filesystem::copy_file(wav, name + ".tmp", std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(name + ".tmp", name);
      while (std::filesystem::exists(name)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const Clock::time_point fileEnd = Clock::now();
      if (waitFor(resultThere, std::chrono::seconds(60))) {
        moved = KivCheckVRResult();
        spoolMs.push_back(ms(Clock::now() - fileEnd) + quiet);
        spoolMoved += moved ? 1 : 0;
        std::fprintf(stderr, "round %d, spool: %.0f ms\n", round + 1, spoolMs.back());
      }
    }
  }
  KivDestroyVoiceRecognitionEngine();
  std::printf("\ncapture to verdict, end of the answer's speech to KivCheckVRResult (%d rounds per road)\n",
              rounds);
  summarise("sound server capture device", serverMs, serverMoved);
  summarise("spool file source (speed 1)", spoolMs, spoolMoved);
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return 0;
}
