// Any bytes as one file of the packaged en-us acoustic model (the first byte picks which; the
// others are links to the packaged files): the check either refuses the model with a message
// or passes it, and a model it passed loads in this process. Nothing ends this process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model_check.h"
#include "pocketsphinx_decoder.h"

namespace {

namespace fs = std::filesystem;

const char* const kModel = "/usr/share/pocketsphinx/model/en-us/en-us";
const char* const kPhoneModel = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin";
const char* const kFiles[] = {"mdef",    "means",       "variances", "transition_matrices",
                              "sendump", "feat.params", "noisedict"};
constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

// A scratch copy of the model: every file a link to the packaged one.
const fs::path& modelCopy() {
  static const fs::path dir = [] {
    char name[] = "/tmp/kiv-model-fuzz-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(modelCopy(), ignored);
    });
    return fs::path(name);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxBytes || !fs::exists(fs::path(kModel) / "mdef")) return 0;
  const fs::path& dir = modelCopy();
  const char* damaged = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
  std::error_code ignored;
  for (const char* file : kFiles) {
    fs::remove(dir / file, ignored);
    if (file != damaged) fs::create_symlink(fs::path(kModel) / file, dir / file, ignored);
  }
  {
    std::ofstream out(dir / damaged, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  kiv::engine::PocketSphinxSettings settings;
  settings.modelDirectory = dir.string();
  settings.phoneModel = kPhoneModel;
  std::string error;
  if (!kiv::engine::checkModelLoads(settings, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (kiv::engine::PocketSphinxDecoder::create(settings, &error) == nullptr) __builtin_trap();
  return 0;
}
