#ifndef KIV_ENGINE_POCKETSPHINX_DECODER_H
#define KIV_ENGINE_POCKETSPHINX_DECODER_H

// The utterance decoder on PocketSphinx: a finite-state grammar search over the active rules
// of the loaded context, and beside it an unconstrained phone loop whose score the
// confidence is measured against. Both decoders stay loaded for the life of the object; a
// context load adds its words to the dictionary, and each set of active rules gets its grammar
// search built once and kept, so switching back and forth between rule sets costs nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "confidence.h"
#include "utterance_decoder.h"

namespace kiv::engine {

struct PocketSphinxSettings {
  std::string modelDirectory;  // the acoustic model (mdef, means, variances, ...)
  std::string phoneModel;      // phone language model for the phone loop; empty: no loop
  int sampleRate = 16000;
};

// The search settings that the decoder gives PocketSphinx's grammar search, as argument
// pairs; a benchmark that runs PocketSphinx directly uses the same ones.
std::vector<std::string> grammarSearchArguments(const PocketSphinxSettings& settings);

// The part of an utterance that the decoder searches: its speech (by energy) with 200 ms on
// either side; for a word list, which is searched without silence, the speech alone with
// 20 ms on either side. Empty (begin == end) when nothing in it is loud enough to be speech.
struct SampleSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};
SampleSpan decodedSpan(const std::int16_t* samples, std::size_t count, int sampleRate, bool wordList = false);

// A doubtful best entry below kRunnerUpFloor still gets its runner-up when the decoded span is
// at most this long: a word or two, where the runner-up is often the word said (a short word
// swallowed by another, as in a short list of single words), and whose two searches together
// take less time than one search of a sentence.
inline constexpr int kShortUtteranceMilliseconds = 1500;

// In a word list the rule a doubtful best entry beat follows it only when its own evidence
// says it may be the word said: it lost by at most kRunnerUpMargin (score units per frame)
// and its own confidence is at least kRunnerUpOwnFloor. Measured first with the margin of a
// second search (the word said came second at margins up to 4.5 in 51 of 52 cases). With the
// margin read from the one search, on the fitted synthesised voices the limits keep 19 of 26
// runners-up that were the word said and 54 of 75 wrong ones; wider limits (6.2) let in more
// wrong ones on the held-out voices and recorded speech, narrower ones (3.5) give up right
// words for wrong ones about one for one, so these stay until the search gives better
// evidence. On recorded speech at 8 kHz 4 of the 7 wrong words taken in 218 pairs come from
// runners-up, which add 13 right words.
inline constexpr double kRunnerUpMargin = 4.5;
inline constexpr std::uint32_t kRunnerUpOwnFloor = 200;

// What the decoder measured about the best path of the last utterance, for benchmarks and
// diagnostics.
struct DecodeEvidence {
  bool found = false;
  ConfidenceEvidence confidence;
  double rivalMarginPerFrame = 0;  // word lists only: see wordListConfidence
};

class PocketSphinxDecoder final : public UtteranceDecoder {
 public:
  // Null with a message when a model does not load.
  static std::unique_ptr<PocketSphinxDecoder> create(const PocketSphinxSettings& settings,
                                                     std::string* error);
  ~PocketSphinxDecoder() override;
  PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
  PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

  bool load(const ContextGraph& context, std::string* error) override;
  void setActiveRules(const std::vector<bool>& active) override;
  std::vector<Hypothesis> decode(const std::int16_t* samples, std::size_t count,
                                 std::size_t maxEntries) override;
  void forgetLastDecode() override;

  const DecodeEvidence& lastEvidence() const;

 private:
  struct State;
  explicit PocketSphinxDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kiv::engine

#endif
