// How long a learner waits for the verdict: from the end of the speech in the audio to
// KivCheckVRResult returning true, by the clock, through the exported interface, with the
// audio coming in real time from a file source (KIV_AUDIO_IN=file:..., speed 1) as it would
// from a microphone.
//
// Each trial is one utterance synthesised by espeak-ng: half a second of quiet, the speech,
// then quiet, all under a faint noise (about -70 dBFS, a quiet room). The recogniser's loop is
// launched on that file, and the clock starts with the launch, so that the end of the speech
// is due launch + (its offset in the file); the loop's own start (thread, opening the file) is
// counted in the figure, which makes it an upper bound by a millisecond or so. The host polls
// every millisecond, as a frame loop would at the highest rate.
//
// Two scenes of the sample game: its conversations (every answer of every character phrase,
// said to that phrase) and its classroom drill (every word of the word list, said while it is
// the current word). Each prints the verdicts, how many were right, and the latency's median,
// 95th percentile and maximum over the verdicts.
//
// Usage: bench_felt_latency [--voices N] [--words N] [--answers N] [--scene conversation|drill] [--each 1]
// --each 1 prints every trial: what was said, what was heard and its latency.
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kivApi/kivApi.h"
#include "support/speech.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kLeadSeconds = 0.5;
constexpr double kTailSeconds = 2.0;
constexpr double kNoiseLevel = 10.0;   // rms in sample units: about -70 dBFS
constexpr double kSpeechEndDb = 40.0;  // speech ends at the last frame this far below the loudest
constexpr double kWaitAfterEnd = 6.0;  // seconds after the end of speech before a trial is given up
const char* const kVoices[] = {"es", "es-419+m3", "es+f3", "es-419"};

struct Utterance {
  std::string path;
  double speechEnd = 0;  // seconds from the start of the file
};

// Reads a WAV of mono 16-bit samples; false when it cannot be read.
bool readWav(const std::string& path, std::vector<std::int16_t>* samples, int* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return false;
  std::vector<std::int16_t> all(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, all.data(), info.frames);
  sf_close(file);
  samples->clear();
  for (sf_count_t f = 0; f < info.frames; ++f)
    samples->push_back(all[static_cast<std::size_t>(f * info.channels)]);
  *rate = info.samplerate;
  return true;
}

// The offset in seconds just after the last 10 ms frame within kSpeechEndDb of the loudest.
double speechEndOf(const std::vector<std::int16_t>& samples, int rate) {
  const std::size_t frame = static_cast<std::size_t>(rate / 100);
  std::vector<double> energy;
  for (std::size_t at = 0; at + frame <= samples.size(); at += frame) {
    double sum = 0;
    for (std::size_t i = at; i < at + frame; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    energy.push_back(10.0 * std::log10(sum / static_cast<double>(frame) + 1e-9));
  }
  if (energy.empty()) return 0;
  const double loudest = *std::max_element(energy.begin(), energy.end());
  std::size_t last = 0;
  for (std::size_t i = 0; i < energy.size(); ++i) {
    if (energy[i] >= loudest - kSpeechEndDb) last = i;
  }
  return static_cast<double>((last + 1) * frame) / rate;
}

// Speaks the text and writes the trial's file: quiet, speech, quiet, under the noise.
bool makeUtterance(const std::string& latin1Text, const std::string& voice, const std::string& path,
                   Utterance* utterance) {
  const std::string spoken = path + ".espeak.wav";
  if (!kiv::test::synthesizeSpanish(latin1Text, spoken, voice, 140)) return false;
  std::vector<std::int16_t> speech;
  int rate = 0;
  const bool read = readWav(spoken, &speech, &rate);
  fs::remove(spoken);
  if (!read || rate <= 0) return false;
  // espeak-ng's own silence around the speech is cut, so that the quiet is what we say it is.
  const double end = speechEndOf(speech, rate);
  speech.resize(std::min(speech.size(), static_cast<std::size_t>(end * rate)));
  const auto lead = static_cast<std::size_t>(kLeadSeconds * rate);
  const auto tail = static_cast<std::size_t>(kTailSeconds * rate);
  std::vector<std::int16_t> all(lead + speech.size() + tail, 0);
  std::copy(speech.begin(), speech.end(), all.begin() + static_cast<std::ptrdiff_t>(lead));
  std::mt19937 random(static_cast<unsigned>(all.size()));
  std::normal_distribution<double> noise(0.0, kNoiseLevel);
  for (std::int16_t& s : all)
    s = static_cast<std::int16_t>(std::clamp(s + std::lround(noise(random)), -32768L, 32767L));
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  sf_writef_short(file, all.data(), static_cast<sf_count_t>(all.size()));
  sf_close(file);
  utterance->path = path;
  utterance->speechEnd = kLeadSeconds + static_cast<double>(speech.size()) / rate;
  return true;
}

void waitForLoopEnd() {
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  while (controller != nullptr && controller->isVoiceRecognitionOn())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool printEachTrial = false;

struct Trial {
  bool verdict = false;  // KivCheckVRResult returned true
  double latencyMs = 0;
  std::string heard;  // the best entry of the result judged
};

// Plays the file into a newly launched loop and polls until the verdict.
Trial runTrial(const Utterance& utterance) {
  ::setenv("KIV_AUDIO_IN", ("file:" + utterance.path).c_str(), 1);
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  controller->clearResult();
  const Clock::time_point launched = Clock::now();
  KivSetVoiceRecognitionListeningMode(true);
  const Clock::time_point speechEnd = launched + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(utterance.speechEnd));
  const Clock::time_point giveUp =
      speechEnd + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kWaitAfterEnd));
  Trial trial;
  while (Clock::now() < giveUp) {
    if (controller->getResultCount() > 0) {
      char best[256] = "";
      int confidence = 0;
      controller->copyResult(0, best, sizeof best, &confidence);
      trial.heard = std::string(best) + " (" + std::to_string(confidence) + ")";
      const bool verdict = KivCheckVRResult();
      const Clock::time_point at = Clock::now();
      if (verdict) {
        trial.verdict = true;
        trial.latencyMs = std::chrono::duration<double, std::milli>(at - speechEnd).count();
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (printEachTrial)
    std::fprintf(stderr, "  trial: heard \"%s\", %s after %.0f ms\n",
                 kiv::test::latin1ToUtf8(trial.heard).c_str(), trial.verdict ? "verdict" : "no verdict",
                 trial.latencyMs);
  KivSetVoiceRecognitionListeningMode(false);
  waitForLoopEnd();
  return trial;
}

struct Figures {
  int trials = 0;
  int verdicts = 0;
  int right = 0;
  std::vector<double> latencies;

  void print(const char* scene) const {
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
      if (sorted.empty()) return 0.0;
      const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
      return sorted[std::min(i, sorted.size() - 1)];
    };
    std::fprintf(stderr,
                 "%s: %d trials, %d verdicts, %d right; end of speech to verdict p50 %.0f ms, p95 %.0f ms, "
                 "max %.0f ms\n",
                 scene, trials, verdicts, right, at(0.5), at(0.95), sorted.empty() ? 0.0 : sorted.back());
    std::fflush(stderr);
  }
};

std::string spokenText(const char* text) {
  std::string s = text != nullptr ? text : "";
  std::replace(s.begin(), s.end(), '|', ' ');
  return s;
}

void conversationScene(int voices, int maxAnswers, const std::string& audioDir) {
  Figures figures;
  int made = 0;
  for (int slot = 0; slot < KivGetCharacterCount(); ++slot) {
    KivCharacter* character = KivGetCharacter(slot);
    KivSetCharacter(character);
    KivSetVoiceRecognitionListeningMode(false);
    waitForLoopEnd();
    char** keys = character->getCharacterPhraseKeys();
    std::vector<std::string> phraseKeys;
    for (int k = 0; keys != nullptr && k < character->getCharacterPhraseCount(); ++k)
      phraseKeys.emplace_back(keys[k]);
    std::sort(phraseKeys.begin(), phraseKeys.end());
    for (const std::string& key : phraseKeys) {
      character->setPhraseKey(key.c_str());
      const int answers = KivGetPlayerPhraseCount();
      for (int a = 0; a < answers && made < maxAnswers * (slot + 1) / KivGetCharacterCount(); ++a) {
        character->setPhraseKey(key.c_str());
        KivPhrase* answer = KivGetPlayerPhrase(a);
        if (answer == nullptr || answer->getResponse(0) == nullptr) continue;
        const std::string text = spokenText(answer->get());
        const std::string reply = answer->getResponse(0);
        ++made;
        for (int v = 0; v < voices; ++v) {
          Utterance utterance;
          const std::string path = audioDir + "/c" + std::to_string(made) + "v" + std::to_string(v) + ".wav";
          if (!makeUtterance(text, kVoices[v], path, &utterance)) continue;
          character->setPhraseKey(key.c_str());
          const Trial trial = runTrial(utterance);
          ++figures.trials;
          if (trial.verdict) {
            ++figures.verdicts;
            figures.latencies.push_back(trial.latencyMs);
            if (reply == character->getPhraseKey()) {
              ++figures.right;
            } else {
              std::fprintf(stderr, "  not right: said \"%s\" (%s), heard \"%s\"\n",
                           kiv::test::latin1ToUtf8(text).c_str(), kVoices[v],
                           kiv::test::latin1ToUtf8(trial.heard).c_str());
            }
          }
        }
      }
    }
    KivSetCharacter(nullptr);
    waitForLoopEnd();
  }
  figures.print("conversation");
}

void drillScene(int voices, int maxWords, const std::string& audioDir) {
  const int count = KivCreateWordList();
  KivSetClassroomMode(true);
  KivSetVoiceRecognitionListeningMode(false);
  waitForLoopEnd();
  std::vector<std::string> words;
  KivWord* first = KivCurrentWord();
  for (KivWord* w = first; w != nullptr && static_cast<int>(words.size()) < count;) {
    words.emplace_back(w->get());
    w = KivNextWord();
    if (w == first) break;
  }
  // Spread over the whole list.
  std::vector<std::string> chosen;
  const std::size_t step =
      std::max<std::size_t>(1, words.size() / static_cast<std::size_t>(std::max(1, maxWords)));
  for (std::size_t i = 0; i < words.size() && static_cast<int>(chosen.size()) < maxWords; i += step)
    chosen.push_back(words[i]);
  Figures figures;
  int n = 0;
  for (const std::string& word : chosen) {
    ++n;
    for (int v = 0; v < voices; ++v) {
      Utterance utterance;
      const std::string path = audioDir + "/w" + std::to_string(n) + "v" + std::to_string(v) + ".wav";
      if (!makeUtterance(word, kVoices[v], path, &utterance)) continue;
      if (!KivSetCurrentWord(word.c_str())) continue;
      const KivWord* before = KivCurrentWord();
      const Trial trial = runTrial(utterance);
      ++figures.trials;
      if (trial.verdict) {
        ++figures.verdicts;
        figures.latencies.push_back(trial.latencyMs);
        if (KivCurrentWord() != before) {
          ++figures.right;
        } else {
          std::fprintf(stderr, "  not right: said \"%s\" (%s), heard \"%s\"\n",
                       kiv::test::latin1ToUtf8(word).c_str(), kVoices[v],
                       kiv::test::latin1ToUtf8(trial.heard).c_str());
        }
      }
    }
  }
  KivSetClassroomMode(false);
  std::fprintf(stderr, "drill over %d words of the list:\n", count);
  figures.print("drill");
}

}  // namespace

int main(int argc, char** argv) {
  int voices = 2;
  int words = 30;
  int answers = 30;
  std::string scene;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--voices") voices = std::clamp(std::atoi(argv[i + 1]), 1, 4);
    if (option == "--words") words = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--answers") answers = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--scene") scene = argv[i + 1];
    if (option == "--each") printEachTrial = std::atoi(argv[i + 1]) != 0;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivlatency-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string dir = pattern;
  fs::copy(KIV_SAMPLE_GAME, dir + "/game", fs::copy_options::recursive);
  fs::create_directory(dir + "/audio");
  if (::chdir((dir + "/game").c_str()) != 0) return 1;
  ::setenv("KIV_AUDIO_SPEED", "1", 1);
  ::setenv("KIV_AUDIO_IN", "file:/dev/null", 1);

  KivInitialize();
  KivLoadProfiles();
  KivSetCurrentProfile("lucia");
  KivSetCurrentMission("madrid");
  for (const auto& [name, file] : {std::pair{"carmen", "female\\carmen.txt"}, std::pair{"luis", "luis.dlg"},
                                   std::pair{"pablo", "pablo.txt"}}) {
    const std::string path = std::string(".\\Vorlant\\data\\dialogs\\") + file;
    if (KivLoadDialog(name, path.c_str()) == nullptr) {
      std::fprintf(stderr, "cannot load %s\n", path.c_str());
      return 1;
    }
  }
  KivInitializeVoiceRecognition();
  if (!KivIsVoiceRecognitionInitialized()) {
    std::fprintf(stderr, "the recogniser did not start\n");
    return 1;
  }
  if (scene.empty() || scene == "conversation") conversationScene(voices, answers, dir + "/audio");
  if (scene.empty() || scene == "drill") drillScene(voices, words, dir + "/audio");
  KivSetCharacter(nullptr);
  KivDestroyVoiceRecognitionEngine();
  fs::remove_all(dir);
  return 0;
}
