#ifndef KIV_BENCH_RECOGNITION_CORPUS_H
#define KIV_BENCH_RECOGNITION_CORPUS_H

// The recognition benchmarks' material: twenty answers a learner gives in a conversation
// (greetings, directions, ordering food) as one grammar, and twenty sentences outside it,
// spoken at run time by espeak-ng into a temporary directory and read back at 16 kHz with
// the lead-in and trailing silence that the front end leaves around an utterance.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pocketsphinx_decoder.h"
#include "utterance_decoder.h"

namespace kiv::bench {

struct Utterance {
  std::string text;  // ISO 8859-1
  int answer = -1;   // the rule it is, -1 for a sentence outside the grammar
  std::string voice;
  int wordsPerMinute = 0;
  std::vector<std::int16_t> samples;
};

struct Corpus {
  std::vector<std::string> answers;  // ISO 8859-1, one rule each
  engine::ContextGraph context;      // the answers, words with the Spanish rules' pronunciations
  std::vector<Utterance> utterances;
  double audioSeconds = 0;
};

// The voices and paces the confidence was fitted on, and four others it never saw.
const std::vector<std::string>& fittedVoices();
const std::vector<std::string>& heldOutVoices();

// Speech spoken from now on comes at 8 kHz, as a telephone carries it, brought up to 16 kHz.
void setTelephoneBand(bool on);

// Every answer and every stranger in every voice, the paces taken in turn. False with a
// message when espeak-ng or the audio reader fails.
bool buildCorpus(const std::vector<std::string>& voices, const std::vector<int>& paces, Corpus* corpus,
                 std::string* error);

// Speaks each utterance's text in its voice and pace into its samples (several at a time).
// False with a message when espeak-ng or the audio reader fails.
bool speakUtterances(std::vector<Utterance>* utterances, std::string* error);

// Distinct made-up Spanish words (two open syllables first, then three), in a fixed order, so
// that a word list can be made as long as a benchmark needs: the first `count` of them.
std::vector<std::string> madeUpWords(std::size_t count);

// The installed English acoustic model and phone language model (pocketsphinx-en-us).
std::string acousticModelDirectory();
std::string phoneLanguageModel();

// A decoder over the installed model, with the phone loop, and the context loaded. A benchmark
// without one has nothing to measure: the process ends with the reason.
std::unique_ptr<engine::PocketSphinxDecoder> makeDecoder(const engine::ContextGraph& context);

}  // namespace kiv::bench

#endif
