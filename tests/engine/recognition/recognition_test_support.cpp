/*
 * Finds the installed models by probing fixed paths, and makes test utterances by synthesising a
 * WAV file, reading it back at 16 kHz and padding it with silence.
 */
#include "recognition_test_support.h"

#include "audio_file_reader.h"
#include "support/speech.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

constexpr std::uint32_t kRate = 16000;
// In samples: 16000 / 4 = 4000 before the speech, and 16000 / 3 = 5333 after it, rounded down.
constexpr std::size_t kLeadIn = kRate / 4;
constexpr std::size_t kTrail = kRate / 3;

}  // namespace

std::string acousticModelDirectory() {
  const std::string dir = "/usr/share/pocketsphinx/model/en-us/en-us";
  return exists(dir + "/mdef") ? dir : std::string();
}

std::string phoneLanguageModel() {
  const std::string path = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin";
  return exists(path) ? path : std::string();
}

std::vector<std::int16_t> spokenSamples(const std::string& latin1Text, const std::string& voice,
                                        int wordsPerMinute) {
  // Numbers the files so that later calls in a run do not overwrite earlier ones.
  static int counter = 0;
  const std::string path = "spoken-" + std::to_string(++counter) + ".wav";
  if (!synthesizeSpanish(latin1Text, path, voice, wordsPerMinute)) return {};
  audioin::AudioFileReader reader;
  if (reader.open(path, kRate) != LHS_AUDIOIN_OK) return {};
  std::vector<std::int16_t> samples(kLeadIn, 0);
  std::int16_t buffer[4096];
  while (!reader.finished()) {
    const std::uint32_t got = reader.read(buffer, 4096);
    samples.insert(samples.end(), buffer, buffer + got);
    // Ends the loop if a read delivers nothing while the reader is still unfinished.
    if (got == 0) break;
  }
  samples.resize(samples.size() + kTrail, 0);
  return samples;
}

}  // namespace kiv::test
