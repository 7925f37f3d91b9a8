// Loading a large dialog (5,000 phrase records with their translations, phonetic spellings,
// audio clips and help entries) against the baseline of reading the same file line by line
// with fgets.
//
// The *AgainstFgets benchmarks time the baseline and the load in turn (bench/paired.h):
// "ratio" is the load's time over the line read's; the plain benchmarks give each on its own.
// The grammar lines the whole load prints go to a log callback that drops them, so the
// figures hold no terminal output.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/log.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"
#include "loader/dialog_reader.h"
#include "loader/dialog_record.h"
#include "paired.h"

namespace {

constexpr int kPhrases = 5000;
constexpr const char* kDialog = "big_dialog.txt";

// Runs the whole program in a scratch folder with the library's directory tree, a learner
// profile and the generated dialog.
// The log lines of a load, dropped.
void dropLogLine(void* /*context*/, KivLogStream /*stream*/, const char* /*line*/) {}

struct Workspace {
  Workspace() {
    KivSetLogCallback(&dropLogLine, nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv_loader_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    std::filesystem::current_path(directory);
    std::filesystem::create_directories("Vorlant/data/dialogs");
    std::filesystem::create_directories("Vorlant/data/profiles/bench");
    writeText("Vorlant/data/profiles/bench/profile.dat",
              "# Profile.dat\nName: bench\nGame Name: Ana\nGame Name Translation: Anne\nGame Name Phonetic: "
              "AH-nah\n"
              "Sex: female\n");
    writeText(kDialog, generate());
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(directory, ignored);
  }

  static void writeText(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }

  // Conversation rounds of an initiator, two answers and two replies, each phrase with a
  // translation, a phonetic spelling, its audio clip and one help entry.
  static std::string generate() {
    std::string text = "1.10.00.00\ncharacter bench\nbitmap bench.bmp\n";
    int audio = 0;
    int help = 0;
    for (int n = 0; n < kPhrases; ++n) {
      const std::string number = std::to_string(n);
      std::string key;
      std::string responses;
      switch (n % 5) {
        case 0:
          key = "ci" + number;
          responses = "u" + std::to_string(n + 1) + " u" + std::to_string(n + 2);
          break;
        case 1:
        case 2:
          key = "u" + number;
          responses = "c" + std::to_string(n + 2);
          break;
        default:
          key = "c" + number;
          responses = "end";
          break;
      }
      const std::string a = std::to_string(++audio);
      const std::string h = std::to_string(++help);
      text += key + " Buenas tardes [name]|quiero una habitacion|para dos noches:" + responses + ":none:a" +
              a + ":a" + a + " NONE NONE:h" + h + " NONE NONE\n";
      const std::string tail = key.substr(1);
      text += key.substr(0, 1) + "t" + tail + " Good afternoon [name]|I want a room|for two nights:\n";
      text += key.substr(0, 1) + "p" + tail + " BWEH-nahs-TAHR-dehs KYEH-roh-OO-nah PAH-rah-DOHS\n";
      text += "a" + a + " bench_" + key + ".wav\n";
      text += "h" + h + " habitacion:noun:room:La habitacion de un hotel, con su cama y su llave.\n";
    }
    return text;
  }

  std::filesystem::path directory;
};

Workspace& workspace() {
  static Workspace instance;
  return instance;
}

// Baseline: every line of the file into a record-sized buffer.
long readLinesWithFgets(char* buffer) {
  std::FILE* in = std::fopen(kDialog, "r");
  long lines = 0;
  while (std::fgets(buffer, kiv::loader::kDialogRecordCapacity, in) != nullptr) ++lines;
  std::fclose(in);
  return lines;
}

void BM_ReadLinesWithFgets(benchmark::State& state) {
  workspace();
  std::unique_ptr<char[]> buffer(new char[kiv::loader::kDialogRecordCapacity]);
  for (auto _ : state) benchmark::DoNotOptimize(readLinesWithFgets(buffer.get()));
}
BENCHMARK(BM_ReadLinesWithFgets)->Unit(benchmark::kMillisecond);

// Times the line read and then `load` in each iteration; `cleanUp` runs untimed after it,
// followed by another line read, so that the next pair finds its buffer and the file as warm
// as when the read runs on its own.
template <class Load, class CleanUp>
void runAgainstFgets(benchmark::State& state, Load load, CleanUp cleanUp) {
  std::unique_ptr<char[]> buffer(new char[kiv::loader::kDialogRecordCapacity]);
  auto read = [&buffer] { benchmark::DoNotOptimize(readLinesWithFgets(buffer.get())); };
  read();
  kiv::bench::runPaired(state, 1.0, load, read, [&] {
    cleanUp();
    read();
  });
}

// The loader's own share: reading the records and splitting them into their fields, without
// filling a character.
void BM_ReadAndScanRecords(benchmark::State& state) {
  workspace();
  std::unique_ptr<char[]> buffer(new char[kiv::loader::kDialogRecordCapacity]);
  kiv::loader::DialogRecordScanner scanner;
  for (auto _ : state) {
    long fields = 0;
    if (!kiv::loader::openDialogInput(kDialog)) state.SkipWithError("cannot read the dialog");
    scanner.reset();
    while (kiv::loader::readDialogRecord(buffer.get()) >= 0) {
      scanner.begin(buffer.get());
      kiv::loader::DialogRecord record;
      while (scanner.next(&record)) fields += record.fieldCount;
    }
    kiv::loader::closeDialogInput();
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_ReadAndScanRecords)->Unit(benchmark::kMillisecond);

// The loader's reading and filling of the character, without the grammar and statistics.
void BM_ParseAndFillCharacter(benchmark::State& state) {
  workspace();
  for (auto _ : state) {
    auto* character = new KivCharacter();
    std::vector<KivPhrase*> goals;
    {
      kiv::loader::DialogBuilder builder(character, "bench", nullptr);
      if (!kiv::loader::readDialogFile(kDialog, builder)) state.SkipWithError("cannot read the dialog");
      goals = builder.goals();
    }
    state.PauseTiming();
    kiv::loader::destroyDialogContent(character, goals);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseAndFillCharacter)->Unit(benchmark::kMillisecond);

void BM_ParseAndFillCharacterAgainstFgets(benchmark::State& state) {
  workspace();
  KivCharacter* character = nullptr;
  std::vector<KivPhrase*> goals;
  runAgainstFgets(
      state,
      [&] {
        character = new KivCharacter();
        kiv::loader::DialogBuilder builder(character, "bench", nullptr);
        if (!kiv::loader::readDialogFile(kDialog, builder)) state.SkipWithError("cannot read the dialog");
        goals = builder.goals();
      },
      [&] { kiv::loader::destroyDialogContent(character, goals); });
}
BENCHMARK(BM_ParseAndFillCharacterAgainstFgets)->Unit(benchmark::kMillisecond);

// The whole load a host makes: with a current profile (names filled in, statistics file
// attached) and the grammar written.
void BM_KivLoadDialog(benchmark::State& state) {
  workspace();
  KivLoadProfiles();
  KivSetCurrentProfile("bench");
  KivSetCurrentMission("bench");
  for (auto _ : state) {
    KivCharacter* character = KivLoadDialog("bench", kDialog);
    if (character == nullptr) state.SkipWithError("cannot load the dialog");
    state.PauseTiming();
    KivState& library = kiv::state();
    kiv::loader::destroyDialogContent(
        character, std::vector<KivPhrase*>(library.goals, library.goals + library.goalCount));
    KivUninitialize();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KivLoadDialog)->Unit(benchmark::kMillisecond);

void BM_KivLoadDialogAgainstFgets(benchmark::State& state) {
  workspace();
  KivLoadProfiles();
  KivSetCurrentProfile("bench");
  KivSetCurrentMission("bench");
  runAgainstFgets(
      state,
      [&] {
        if (KivLoadDialog("bench", kDialog) == nullptr) state.SkipWithError("cannot load the dialog");
      },
      [] {
        KivState& library = kiv::state();
        kiv::loader::destroyDialogContent(
            library.characters[0], std::vector<KivPhrase*>(library.goals, library.goals + library.goalCount));
        KivUninitialize();
      });
}
BENCHMARK(BM_KivLoadDialogAgainstFgets)->Unit(benchmark::kMillisecond);

}  // namespace
