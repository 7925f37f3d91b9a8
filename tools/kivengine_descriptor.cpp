// kivengine-descriptor: writes the acoustic data descriptor that kivEngine reads in place of
// a vendor's acoustic data file, or checks an existing one.
//
//   kivengine-descriptor [--backend pocketsphinx|scripted] [--model DIR] [--dictionary FILE]
//                        [--phone-model FILE] [--sample-rate N] OUT
//   kivengine-descriptor --check FILE
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "descriptor.h"
#include "platform/files.h"

namespace {

int check(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!kiv::platform::readWholeFile(path.c_str(), &bytes)) {
    std::fprintf(stderr, "kivengine-descriptor: cannot read %s\n", path.c_str());
    return 1;
  }
  kiv::engine::Descriptor descriptor;
  std::string error;
  if (!kiv::engine::parseDescriptor(bytes.data(), bytes.size(), &descriptor, &error) ||
      !kiv::engine::checkModelFiles(descriptor, &error)) {
    std::fprintf(stderr, "kivengine-descriptor: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s: a valid descriptor\n", path.c_str());
  return 0;
}

// The directories above the file, so that "data/..." can be written in a fresh tree.
void createParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    kiv::platform::createDirectory(path.substr(0, slash).c_str());
  }
}

int run(int argc, char** argv) {
  CLI::App app{"Writes (or checks) a kivEngine acoustic data descriptor"};
  kiv::engine::Descriptor descriptor;
  std::string backend = "pocketsphinx";
  std::string out;
  std::string checkPath;
  app.add_option("--backend", backend, "recogniser backend")
      ->check(CLI::IsMember({"pocketsphinx", "scripted"}));
  app.add_option("--model", descriptor.model, "acoustic model directory");
  app.add_option("--dictionary", descriptor.dictionary, "the model's pronunciation dictionary");
  app.add_option("--phone-model", descriptor.phoneModel, "phone language model");
  app.add_option("--sample-rate", descriptor.sampleRate, "sampling rate in Hz")
      ->check(CLI::Range(8000, 48000));
  app.add_option("--check", checkPath, "check this descriptor instead of writing one");
  app.add_option("OUT", out, "the descriptor to write (e.g. data/vocon3200lngspe_compact.dat)");
  CLI11_PARSE(app, argc, argv);

  if (!checkPath.empty()) return check(checkPath);
  if (out.empty()) {
    std::fprintf(stderr, "kivengine-descriptor: name the file to write (see --help)\n");
    return 2;
  }
  descriptor.backend =
      backend == "scripted" ? kiv::engine::Backend::Scripted : kiv::engine::Backend::PocketSphinx;
  const std::string text = kiv::engine::formatDescriptor(descriptor);
  kiv::engine::Descriptor reread;
  std::string error;
  if (!kiv::engine::parseDescriptor(text.data(), text.size(), &reread, &error)) {
    std::fprintf(stderr, "kivengine-descriptor: %s\n", error.c_str());
    return 2;
  }
  if (!kiv::engine::checkModelFiles(descriptor, &error)) {
    std::fprintf(stderr, "kivengine-descriptor: warning: %s\n", error.c_str());
  }
  createParents(out);
  if (!kiv::platform::replaceFile(out.c_str(), text.data(), text.size())) {
    std::fprintf(stderr, "kivengine-descriptor: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivengine-descriptor: %s\n", e.what());
    return 2;
  }
}
