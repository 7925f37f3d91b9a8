// Building the classroom word list from 25 loaded characters of 200 phrases each (the engine
// steps left out: no voice recognition controller), against the baseline of splitting the
// same phrase texts into their parts, lower-casing them and inserting them into a
// std::unordered_set<std::string>: once from the dialog texts in one array, once from the
// characters' phrases walked as the build walks them. The build does more per part (normalisation, trimming,
// the table's order) and, per new word, fills a record with its phonetic spelling, clip, help
// entry and goal data; at its end it checks that each clip file opens for reading (one
// system call a distinct file) and writes badData.log. Those checks are also timed alone.
//
// Each build is timed in turn with a baseline (bench/paired.h): "ratio" is the build's time
// over the baseline's, "subject_ns" and "baseline_ns" the time of one build and of one
// baseline pass.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "kivApi/vocabulary.h"
#include "paired.h"
#include "platform/files.h"

namespace {

constexpr int kCharacters = 25;
constexpr int kCharacterPhrases = 100;  // each answered by one player phrase: 200 phrases
constexpr int kInitiators = 10;         // of the character phrases
constexpr int kVocabulary = 4000;       // distinct words the dialogs draw from
constexpr int kPartsPerPhrase = 6;

// The working directory of the run: a scratch directory with one clip file for every word of
// the vocabulary in "sounds", removed at the end.
struct Scratch {
  std::string directory;
  std::vector<std::string> vocabulary;

  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivbench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    directory = pattern;
    if (::chdir(directory.c_str()) != 0) return;
    std::filesystem::create_directory("sounds");
    for (int w = 0; w < kVocabulary; ++w) {
      std::string word = "Pal";
      for (int n = w; n > 0; n /= 26) word.push_back(static_cast<char>('a' + n % 26));
      vocabulary.push_back(word + (w % 7 == 0 ? "_Grande" : ""));
      std::FILE* file = std::fopen(("sounds/w" + std::to_string(w) + ".wav").c_str(), "wb");
      if (file != nullptr) std::fclose(file);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    if (!directory.empty()) std::filesystem::remove_all(directory);
  }
};

const Scratch& scratch() {
  static Scratch s;
  return s;
}

// Dialogs whose parts are drawn from the vocabulary with a skewed distribution, as real
// dialogs repeat their common words; every part has its phonetic spelling, clip (when the
// scene has clips) and help entry.
struct Scene {
  std::vector<std::unique_ptr<KivCharacter>> characters;
  std::vector<std::unique_ptr<KivPhrase>> phrases;
  std::vector<std::unique_ptr<KivHelp>> helps;
  std::vector<std::unique_ptr<KivAudio>> audios;
  std::vector<std::string> texts;  // every phrase's dialog text, "|" between parts
  bool clips;                      // whether the parts have audio labels

  explicit Scene(bool withClips) : clips(withClips) {
    const std::vector<std::string>& vocabulary = scratch().vocabulary;
    std::mt19937 random(42);
    std::geometric_distribution<int> pick(0.002);
    for (int c = 0; c < kCharacters; ++c) {
      auto character = std::make_unique<KivCharacter>();
      const std::string name = "char" + std::to_string(c);
      character->setName(name.c_str());
      std::set<int> used;
      for (int p = 1; p <= kCharacterPhrases; ++p) {
        const std::string code = (p <= kInitiators ? "ci" : "c") + std::to_string(p);
        const std::string answer = name + "-u" + std::to_string(p);
        addPhrase(character.get(), name + "-" + code, code, vocabulary, random, pick, used)
            ->setResponse(answer.c_str());
        addPhrase(character.get(), answer, "u" + std::to_string(p), vocabulary, random, pick, used);
      }
      // A help entry and a clip for every word the character says or hears.
      for (const int w : used) {
        const std::string label = std::to_string(w);
        auto help = std::make_unique<KivHelp>();
        help->setPartOfSpeech(w % 3 == 0 ? "noun" : "verb");
        help->setTranslation("translation");
        character->addHelp(("h" + label).c_str(), help.get());
        helps.push_back(std::move(help));
        auto audio = std::make_unique<KivAudio>();
        audio->set(("sounds/w" + label + ".wav").c_str());
        character->addAudio(("a" + label).c_str(), audio.get());
        audios.push_back(std::move(audio));
      }
      characters.push_back(std::move(character));
    }
  }

  // Puts this scene's characters into the library's slots.
  void load() {
    KivClearWordList();
    KivState& state = kiv::state();
    state.characterCount = 0;
    for (const auto& character : characters) state.characters[state.characterCount++] = character.get();
  }

  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene() {
    KivClearWordList();
    kiv::state().characterCount = 0;
    for (KivCharacter*& slot : kiv::state().characters) slot = nullptr;
  }

  KivPhrase* addPhrase(KivCharacter* character, std::string label, std::string code,
                       const std::vector<std::string>& vocabulary, std::mt19937& random,
                       std::geometric_distribution<int>& pick, std::set<int>& used) {
    std::string text;
    std::string phonetic;
    std::string audioLabels;
    std::string helpLabels;
    for (int part = 0; part < kPartsPerPhrase; ++part) {
      const int w = pick(random) % kVocabulary;
      used.insert(w);
      const char* gap = part > 0 ? " " : "";
      text += (part > 0 ? "|" : "") + vocabulary[w];
      phonetic += gap + std::string("fo-NE-ti-ko");
      audioLabels += gap + std::string("a") + std::to_string(w);
      helpLabels += gap + std::string("h") + std::to_string(w);
    }
    auto phrase = std::make_unique<KivPhrase>();
    phrase->setLabel(label.data());
    phrase->setSpeakerType(code.data());
    phrase->set(text.c_str());
    phrase->setPhonetic(phonetic.c_str());
    if (clips) phrase->setLabels(audioLabels.c_str(), 'a');
    phrase->setLabels(helpLabels.c_str(), 'h');
    character->addPhrase(phrase.get());
    texts.push_back(text);
    phrases.push_back(std::move(phrase));
    return phrases.back().get();
  }
};

// The scenes are built once; both draw the same phrases.
Scene& scene(bool clips = true) {
  static Scene withClips(true);
  static Scene withoutClips(false);
  return clips ? withClips : withoutClips;
}

// The baseline: every part of the dialog texts lower-cased into a set.
std::size_t splitLowerInsert(const Scene& s) {
  std::unordered_set<std::string> set;
  for (const std::string& text : s.texts) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('|', start);
      if (end == std::string::npos) end = text.size();
      std::string part = text.substr(start, end - start);
      for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      set.insert(std::move(part));
      start = end + 1;
    }
  }
  benchmark::DoNotOptimize(set);
  return set.size();
}

// The same baseline over the very parts the build reads: the characters' phrase tables
// walked in the build's order, each phrase followed by its answers.
void insertParts(const KivPhrase* phrase, std::unordered_set<std::string>& set) {
  if (phrase == nullptr) return;
  for (int p = 0; p < phrase->getPartCount(); ++p) {
    std::string part = phrase->getPart(p);
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    set.insert(std::move(part));
  }
}

std::size_t walkLowerInsert(const Scene& s) {
  std::unordered_set<std::string> set;
  for (const auto& character : s.characters) {
    for (KivPhraseTable* table : {character->getCharacterInitiatorHash(), character->getCharacterHash()}) {
      for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
        insertParts(item->record, set);
        for (int r = 0; r < item->record->getResponseCount(); ++r) {
          insertParts(character->getPlayerPhrase(item->record->getResponse(r)), set);
        }
      }
    }
  }
  benchmark::DoNotOptimize(set);
  return set.size();
}

using BaselinePass = std::size_t (*)(const Scene&);

// The build of `clips`' scene against `baseline` over the same scene.
void createWordList(benchmark::State& state, bool clips, BaselinePass baseline) {
  Scene& s = scene(clips);
  s.load();
  int words = 0;
  kiv::bench::runPaired(
      state, 1.0,
      [&] {
        KivClearWordList();
        words = KivCreateWordList();
        benchmark::DoNotOptimize(words);
      },
      [&] { benchmark::DoNotOptimize(baseline(s)); },
      // Untimed, the baseline once more: the build leaves the caches cold for it.
      [&] { benchmark::DoNotOptimize(baseline(s)); });
  state.counters["words"] = words;
}

// Every new word's clip file is checked: 2312 files of the 4000 in one directory.
void BM_CreateWordListAgainstSplit(benchmark::State& state) {
  createWordList(state, true, &splitLowerInsert);
}
void BM_CreateWordListAgainstWalk(benchmark::State& state) { createWordList(state, true, &walkLowerInsert); }
// The same dialogs without audio labels: no file is looked at.
void BM_CreateWordListWithoutClipsAgainstWalk(benchmark::State& state) {
  createWordList(state, false, &walkLowerInsert);
}
void BM_CreateWordListWithoutClipsAgainstSplit(benchmark::State& state) {
  createWordList(state, false, &splitLowerInsert);
}

// The clip-file checks alone, as the build makes them at its end: every distinct clip file
// of the scene, once, against the same baseline. What the checks cost is the kernel's path
// lookups, which no build can spare while it reports files that do not open.
void BM_ClipFileChecksAgainstSplit(benchmark::State& state) {
  Scene& s = scene(true);
  std::set<std::string> distinct;
  for (const auto& audio : s.audios) distinct.insert(audio->get());
  std::vector<const char*> paths;
  for (const std::string& path : distinct) paths.push_back(path.c_str());
  const std::unique_ptr<bool[]> answers = std::make_unique<bool[]>(paths.size());
  kiv::bench::runPaired(
      state, 1.0, [&] { kiv::platform::opensForReading(paths.data(), paths.size(), answers.get()); },
      [&] { benchmark::DoNotOptimize(splitLowerInsert(s)); });
  state.counters["files"] = static_cast<double>(paths.size());
}

BENCHMARK(BM_CreateWordListAgainstSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipFileChecksAgainstSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWordListAgainstWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWordListWithoutClipsAgainstWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWordListWithoutClipsAgainstSplit)->Unit(benchmark::kMillisecond);

}  // namespace
