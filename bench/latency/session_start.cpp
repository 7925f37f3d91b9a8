// What a learner waits for before the first word can be said, and for the drill to come back:
// by the clock through the exported interface, on the PocketSphinx backend, with a silent spool
// as the microphone.
//
//   start to listening   KivInitializeVoiceRecognition and KivSetCharacter until the loop
//                        captures (the engine built over every grammar)
//   drill, first entry   KivCreateWordList over the loaded characters
//   drill, again         KivClearWordList and KivCreateWordList over the same characters
//   character again      KivSetCharacter of another character, whose grammar did not change,
//                        until the loop captures
//
// Two games: the sample game, and a generated one of 25 characters with 2,000 phrases each
// (1,000 lines of the character, each answered by one of the learner's), six words a phrase
// drawn from 4,000. Memory: resident after the dialogs are loaded, after the start, and the
// peak of the process (VmRSS, VmHWM).
//
// Usage: bench_session_start [--game sample|large] [--runs N]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kivApi/kivApi.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kCharacters = 25;
constexpr int kLines = 1000;  // of each character, each with its answer
constexpr int kInitiators = 10;
constexpr int kVocabulary = 4000;
constexpr int kWordsPerPhrase = 6;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A line of /proc/self/status in MB.
double statusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
  }
  return 0;
}

void waitUntilListening() {
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
  while (controller != nullptr && !controller->isVoiceRecognitionOn() && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void waitUntilQuiet() {
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  while (controller != nullptr && controller->isVoiceRecognitionOn())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string vocabularyWord(int w) {
  std::string word = "pal";
  for (int n = w; n > 0; n /= 20) word.push_back("abdefgilmnoprstuvzce"[n % 20]);
  return word;
}

// Writes the generated game's dialogs (plain text) into dialogs/ and returns their names.
std::vector<std::string> writeLargeGame() {
  std::mt19937 random(7);
  std::geometric_distribution<int> pick(0.002);
  std::vector<std::string> names;
  fs::create_directories("Vorlant/data/dialogs");
  auto phrase = [&] {
    std::string text;
    // Parts between "|" are the words of the word list.
    for (int p = 0; p < kWordsPerPhrase; ++p)
      text += (p > 0 ? "|" : "") + vocabularyWord(pick(random) % kVocabulary);
    return text;
  };
  std::string none;
  for (int p = 0; p < kWordsPerPhrase; ++p) none += p > 0 ? " NONE" : "NONE";
  for (int c = 0; c < kCharacters; ++c) {
    const std::string name = "char" + std::to_string(c);
    std::ofstream out("Vorlant/data/dialogs/" + name + ".txt", std::ios::binary);
    out << "1.10.00.00\ncharacter " << name << "\nbitmap " << name << ".bmp\n\n";
    for (int l = 1; l <= kLines; ++l) {
      const std::string code = (l <= kInitiators ? "ci" : "c") + std::to_string(l);
      const std::string next =
          "c" + std::to_string(l % kLines + 1 > kInitiators ? l % kLines + 1 : kInitiators + 1);
      out << code << " " << phrase() << ":u" << l << ":none:NONE:" << none << ":" << none << "\n";
      out << (l <= kInitiators ? "cti" : "ct") << l << " translation:\n";
      out << (l <= kInitiators ? "cpi" : "cp") << l << " fo-NE-ti-ko\n";
      out << "u" << l << " " << phrase() << ":" << next << ":none:NONE:" << none << ":" << none << "\n";
      out << "ut" << l << " translation:\n";
      out << "up" << l << " fo-NE-ti-ko\n";
    }
    names.push_back(name);
  }
  return names;
}

struct Run {
  double load = 0, engine = 0, start = 0, drillFirst = 0, drillAgain = 0, characterAgain = 0;
  double rssLoaded = 0, rssStarted = 0, peak = 0;
};

Run runOnce(const std::string& game) {
  Run run;
  KivInitialize();
  KivLoadProfiles();
  KivSetCurrentProfile("lucia");
  KivSetCurrentMission("madrid");
  Clock::time_point t = Clock::now();
  std::vector<KivCharacter*> characters;
  if (game == "sample") {
    for (const auto& [name, file] : {std::pair{"carmen", "female\\carmen.txt"}, std::pair{"luis", "luis.dlg"},
                                     std::pair{"pablo", "pablo.txt"}}) {
      characters.push_back(KivLoadDialog(name, (std::string(".\\Vorlant\\data\\dialogs\\") + file).c_str()));
    }
  } else {
    for (int c = 0; c < kCharacters; ++c) {
      const std::string name = "char" + std::to_string(c);
      characters.push_back(
          KivLoadDialog(name.c_str(), (".\\Vorlant\\data\\dialogs\\" + name + ".txt").c_str()));
    }
  }
  run.load = msSince(t);
  if (std::find(characters.begin(), characters.end(), nullptr) != characters.end()) {
    std::fprintf(stderr, "a dialog did not load\n");
    std::exit(1);
  }
  run.rssLoaded = statusMb("VmRSS:");

  t = Clock::now();
  KivInitializeVoiceRecognition();
  run.engine = msSince(t);
  KivSetCharacter(characters.back());
  waitUntilListening();
  run.start = msSince(t);
  run.rssStarted = statusMb("VmRSS:");

  t = Clock::now();
  KivCreateWordList();
  run.drillFirst = msSince(t);
  t = Clock::now();
  KivClearWordList();
  KivCreateWordList();
  run.drillAgain = msSince(t);

  KivSetCharacter(nullptr);
  waitUntilQuiet();
  t = Clock::now();
  KivSetCharacter(characters.front());
  waitUntilListening();
  run.characterAgain = msSince(t);
  run.peak = statusMb("VmHWM:");

  KivSetCharacter(nullptr);
  KivDestroyVoiceRecognitionEngine();
  KivClearWordList();
  KivUninitialize();
  for (KivCharacter* character : characters) KivDestroyCharacter(character);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = "sample";
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--game") game = argv[i + 1];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivstart-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string dir = pattern;
  fs::copy(KIV_SAMPLE_GAME, dir + "/game", fs::copy_options::recursive);
  fs::create_directory(dir + "/spool");
  if (::chdir((dir + "/game").c_str()) != 0) return 1;
  ::setenv("KIV_AUDIO_IN", ("spool:" + dir + "/spool").c_str(), 1);
  if (game == "large") writeLargeGame();

  std::vector<Run> all;
  for (int r = 0; r < runs; ++r) all.push_back(runOnce(game));
  // The median of each figure over the runs (in one process: the second and later runs show
  // what a host that takes the engine down and up again gets).
  auto median = [&](double Run::*field) {
    std::vector<double> v;
    for (const Run& run : all) v.push_back(run.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::fprintf(stderr,
               "%s game, %d runs: dialogs loaded %.0f ms; start to listening first %.0f ms (the engine %.0f "
               "ms), median %.0f ms; "
               "drill first %.0f ms, again %.0f ms; another character %.0f ms; "
               "memory after load %.0f MB, after start %.0f MB, peak %.0f MB\n",
               game.c_str(), runs, median(&Run::load), all.front().start, all.front().engine,
               median(&Run::start), median(&Run::drillFirst), median(&Run::drillAgain),
               median(&Run::characterAgain), all.front().rssLoaded, all.front().rssStarted, all.back().peak);
  fs::remove_all(dir);
  return 0;
}
