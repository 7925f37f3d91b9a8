// Writes the sample game's classroom word-list grammar as the library builds it: the three
// dialogs loaded the way kivtalk loads them (Javier's profile chooses Carmen's variant), the
// word list built on the scripted engine, and the "wordList.bnf" it writes copied to OUT.
//   kiv_write_sample_word_list GAME_DIR OUT
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s GAME_DIR OUT\n", argv[0]);
    return 2;
  }
  const fs::path game = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  std::string work = (fs::temp_directory_path() / "kivwordlist-XXXXXX").string();
  if (::mkdtemp(work.data()) == nullptr) {
    std::fprintf(stderr, "no temporary directory\n");
    return 1;
  }
  std::error_code code;
  fs::copy(game / "Vorlant", fs::path(work) / "Vorlant", fs::copy_options::recursive, code);
  fs::create_directories(fs::path(work) / "data", code);
  {
    // The scripted engine: the word list is built and its grammar written, nothing decoded.
    std::ofstream descriptor(fs::path(work) / "data" / "vocon3200lngspe_compact.dat");
    descriptor << "backend = scripted\n";
  }
  ::setenv("KIV_AUDIO_IN", "script:", 1);
  if (code || ::chdir(work.c_str()) != 0) {
    std::fprintf(stderr, "cannot prepare %s\n", work.c_str());
    return 1;
  }
  // The grammar writers echo every rule line; the build log does not need them.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  KivInitialize();
  KivLoadProfiles();
  KivSetCurrentProfile("javier");
  int loaded = 0;
  for (const char* name : {"carmen", "luis", "pablo"}) {
    const std::string dialog =
        std::string(".\\Vorlant\\data\\dialogs\\") + name + (std::string(name) == "luis" ? ".dlg" : ".txt");
    if (KivLoadDialog(name, dialog.c_str()) != nullptr) ++loaded;
  }
  const int words = KivCreateWordList();
  KivDestroyVoiceRecognitionEngine();
  KivUninitialize();
  const fs::path written = fs::path(work) / "Vorlant" / "data" / "dialogs" / "wordList.bnf";
  const bool copied =
      loaded == 3 && words > 0 && fs::copy_file(written, out, fs::copy_options::overwrite_existing, code);
  ::chdir("/");
  fs::remove_all(work, code);
  if (!copied) {
    std::fprintf(stderr, "the sample game's word list was not written (%d dialogs, %d words)\n", loaded,
                 words);
    return 1;
  }
  return 0;
}
