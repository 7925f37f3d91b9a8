// A damaged acoustic model never takes the process down: it is loaded first in a child
// process, and whatever ends that child (a fatal error, a crash, a hang) becomes a failure
// with a message here.
#include <err.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine_test_support.h"
#include "model_check.h"
#include "recogniser_backend.h"

namespace kiv::engine {
namespace {

namespace fs = std::filesystem;

const std::string kModel = "/usr/share/pocketsphinx/model/en-us/en-us";
const std::string kPhoneModel = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin";

// Opening with trunc follows a symbolic link and would empty the file behind it, so the path must
// not be a link into the packaged model.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The loader runs in the child. The message is a part that the error must contain; an empty one is
// found in any string, so it checks nothing for the case that loads.
struct ChildCase {
  const char* name;
  std::function<bool(std::string*)> load;
  std::chrono::milliseconds limit;
  bool loads;
  const char* message;
};

TEST(ModelCheck, WhateverEndsTheChildIsAFailureWithAMessageHere) {
  // Generous limits but for the child that hangs: a busy machine must not fail a case.
  const std::chrono::milliseconds enough(60000);
  // The "refuses" loader writes its error into the child's own memory, so that case passes only if
  // the text is carried back to this process.
  const ChildCase cases[] = {
      {"loads", [](std::string*) { return true; }, enough, true, ""},
      {"refuses",
       [](std::string* e) {
         *e = "the acoustic model did not load";
         return false;
       },
       enough, false, "the acoustic model did not load"},
      {"fatal error",
       [](std::string*) -> bool {
         // E_FATAL logs its source position and ends the process, so the return after it is not
         // reached.
         E_FATAL("Failed to read mdef header\n");
         return true;
       },
       enough, false, "loading it ended in a fatal error: \"model_check_test.cpp\", line "},
      {"exit", [](std::string*) -> bool { std::exit(1); }, enough, false,
       "loading it ended in a fatal error"},
      {"abort", [](std::string*) -> bool { std::abort(); }, enough, false, "loading it crashed (Aborted)"},
      {"hang",
       [](std::string*) -> bool {
         // Never returns, so only the limit of 300 ms can end this case; the message gives it as
         // 0.3 s.
         for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
       },
       std::chrono::milliseconds(300), false, "it did not finish loading within 0.3 s"},
  };
  for (const ChildCase& c : cases) {
    std::string error;
    EXPECT_EQ(loadsInChildProcess(c.load, c.limit, &error), c.loads) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // Index 2 is the "fatal error" case, so the order of the table matters here. The logged line
  // number stands between the two parts of the message, which is why the second part is looked for
  // separately.
  loadsInChildProcess(cases[2].load, enough, &error);
  EXPECT_NE(error.find("Failed to read mdef header"), std::string::npos) << error;
}

TEST(ModelCheck, FeatureParametersOutsideSaneBoundsAreRefusedAtOnce) {
  struct Case {
    const char* text;
    bool ok;
    const char* message;
  };
  // The bad values cover a number far too large, zero, a negative count, nan, trailing characters
  // after a number, and a finite value beyond any sensible range. Only the first of them spells
  // out the whole message; the others need just the name of the parameter.
  const Case cases[] = {
      {"-lowerf 130\n-upperf 6800\n-nfilt 25\n-transform dct\n-lifter 22\n-feat 1s_c_d_dd\n", true, ""},
      {"-nfilt 999999999\n", false, "sets -nfilt to '999999999'; it must be a number from 1 to 256"},
      {"-nfilt 0\n", false, "-nfilt"},
      {"-ncep -3\n", false, "-ncep"},
      {"-upperf nan\n", false, "-upperf"},
      {"-frate 25x\n", false, "-frate"},
      {"-wlen 1e300\n", false, "-wlen"},
  };
  for (const Case& c : cases) {
    // The same directory serves every case, as each write replaces the previous feat.params.
    const fs::path dir = fs::current_path() / "model";
    fs::create_directories(dir);
    writeFile(dir / "feat.params", c.text);
    std::string error;
    EXPECT_EQ(checkFeatureParameters(dir.string(), &error), c.ok) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
  std::string error;
  // A directory without feat.params is accepted, since there is nothing to check.
  EXPECT_TRUE(checkFeatureParameters((fs::current_path() / "none").string(), &error));
  const fs::path big = fs::current_path() / "big";
  fs::create_directories(big);
  // 64 KiB are 65536 bytes, so 70000 are too many. Blanks set no parameter, which leaves the size
  // as the only reason to refuse.
  writeFile(big / "feat.params", std::string(70000, ' '));
  EXPECT_FALSE(checkFeatureParameters(big.string(), &error));
  EXPECT_NE(error.find("larger than 64 KiB"), std::string::npos) << error;
}

// A copy of the packaged model (links to its files) with one file replaced.
class DamagedModel : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running.
  void SetUp() override {
    if (!fs::exists(kModel + "/mdef") || !fs::exists(kPhoneModel))
      GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
  }

  // Null bytes leave the file out altogether, and a name that matches no entry gives a complete
  // copy.
  fs::path copyWith(const std::string& file, const std::string* bytes) {
    fs::path dir = fs::current_path() / ("model-" + std::to_string(copies_++));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(kModel)) {
      const std::string name = entry.path().filename().string();
      // The replaced file must not be linked first, or writing it would go through the link into
      // the packaged model.
      if (name == file) continue;
      fs::create_symlink(entry.path(), dir / name);
    }
    if (bytes != nullptr) writeFile(dir / file, *bytes);
    return dir;
  }

  static DecoderSettings settingsFor(const fs::path& dir) {
    DecoderSettings settings;
    settings.modelDirectory = dir.string();
    settings.phoneModel = kPhoneModel;
    return settings;
  }

  // Numbers the directories within one test, because create_symlink throws when a name already
  // exists.
  int copies_ = 0;
};

// Empty, random and cut-off files fail at different points of loading. Reaching the next case is
// itself part of the check, since a crash or a fatal exit in this process would end the loop.
TEST_F(DamagedModel, EveryDamagedFileFailsTheDecoderAndTheProcessGoesOn) {
  const std::string mdef = readFile(kModel + "/mdef");
  const std::string means = readFile(kModel + "/means");
  const std::string garbage(4096, '\x9c');
  struct Case {
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"mdef", ""},
      {"mdef", garbage},
      {"mdef", mdef.substr(0, mdef.size() / 2)},
      {"transition_matrices", ""},
      {"transition_matrices", garbage},
      {"sendump", garbage},
      {"means", ""},
      {"means", means.substr(0, means.size() / 3)},
      {"variances", garbage},
      {"feat.params", "-nfilt 999999999\n"},
  };
  for (const Case& c : cases) {
    std::string error;
    const fs::path dir = copyWith(c.file, &c.bytes);
    EXPECT_EQ(makePocketSphinxDecoder(settingsFor(dir), &error), nullptr) << c.file;
    EXPECT_NE(error.find("the acoustic model in '" + dir.string() + "' cannot be used: "), std::string::npos)
        << c.file << ": " << error;
  }
}

// Opening a pipe for reading blocks until someone writes to it, and nobody does here. The file
// type therefore has to be checked before the file is opened.
TEST_F(DamagedModel, AModelFileThatIsAPipeIsRefusedWithoutReadingIt) {
  const fs::path dir = copyWith("mdef", nullptr);
  ASSERT_EQ(::mkfifo((dir / "mdef").c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(makePocketSphinxDecoder(settingsFor(dir), &error), nullptr);
  EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

TEST_F(DamagedModel, TheIntactModelStillLoads) {
  std::string error;
  // The counterpart to the damaged copies: a model made of links does load, so their failures come
  // from the replaced file.
  EXPECT_NE(makePocketSphinxDecoder(settingsFor(copyWith("", nullptr)), &error), nullptr) << error;
  // Checked once: the second decoder of the same files loads at once.
  EXPECT_NE(makePocketSphinxDecoder(settingsFor(kModel), &error), nullptr) << error;
}

// The instance opens even with a damaged model; the failure appears when the recogniser is
// created, and the reason reaches the caller through the status text.
TEST_F(DamagedModel, TheRecogniserOfADamagedModelFailsWithTheReason) {
  const std::string empty;
  const fs::path dir = copyWith("mdef", &empty);
  const std::string descriptor = "backend = pocketsphinx\nmodel = " + dir.string() + "\n";
  LhsHandle instance{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, descriptor.data(), static_cast<uint32_t>(descriptor.size()), &instance),
            LHS_OK);
  LhsHandle recognizer{0, 0};
  const LhsStatus status = lhs_asrCreateRec(instance, &recognizer);
  EXPECT_EQ(status, LHS_E_MODEL);
  EXPECT_NE(kiv::test::statusText(status).find("cannot be used"), std::string::npos)
      << kiv::test::statusText(status);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

}  // namespace
}  // namespace kiv::engine
