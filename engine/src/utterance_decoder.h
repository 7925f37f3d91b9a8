#ifndef KIV_ENGINE_UTTERANCE_DECODER_H
#define KIV_ENGINE_UTTERANCE_DECODER_H

// The seam between the engine's plumbing (handles, grammar compiler, context, labels, the
// front end that finds the start and end of speech) and the recogniser that decodes one
// utterance. The PocketSphinx decoder lives behind it; nothing above it sees PocketSphinx.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiv::engine {

// One rule of the recognition context as a word graph: arcs from state to state carry a word
// (an index into ContextGraph::words) or nothing (word -1). Alternatives, optional parts and
// groups of a hand-written grammar all become arcs; a rule with an empty body has no path
// from start to final and can never be recognised.
struct WordArc {
  int from = 0;
  int to = 0;
  int word = -1;
};

struct RuleGraph {
  int stateCount = 0;
  int start = 0;
  int final = 0;
  std::vector<WordArc> arcs;
  // The rule's label among the context's distinct labels, -1 for none. Rules that share one
  // label are alternatives of one list (a classroom word list), not answers of their own.
  int label = -1;
};

struct ContextWord {
  std::string text;                         // as written in the grammar (ISO 8859-1)
  std::vector<std::string> pronunciations;  // each a space-separated phone string of the model's set
};

struct ContextGraph {
  std::vector<ContextWord> words;
  std::vector<RuleGraph> rules;
};

struct Hypothesis {
  int rule = -1;                 // index into ContextGraph::rules
  std::vector<int> words;        // the words of the path taken, as indices into ContextGraph::words
  std::uint32_t confidence = 0;  // 0..10000
  bool doubtful = false;         // the result type becomes "doubtful" when the best entry is
  // Per word of `words`, the decoder's evidence that it was said as the grammar has it: its
  // acoustic margin per frame over a free phone loop (score units, higher is better, about 0
  // for a word said well). Empty when the decoder weighs no words.
  std::vector<double> wordMargins;
  // Set on the best entry when the search's best path through the end of the audio stops
  // inside an answer rather than at its end (what was said up to a comma, say): the
  // learner may not have finished.
  bool unfinished = false;
};

class UtteranceDecoder {
 public:
  virtual ~UtteranceDecoder() = default;

  // Called when a context is loaded into the recogniser; false with a message when the
  // context cannot be decoded (a word without pronunciation, a backend failure).
  virtual bool load(const ContextGraph& context, std::string* error) = 0;

  // Which rules may be recognised in the next utterances (one flag per rule).
  virtual void setActiveRules(const std::vector<bool>& active) = 0;

  // One utterance: its samples (16-bit mono at the instance's rate), from the start of speech
  // that the front end found, with some lead-in, to the end of the trailing silence.
  // Returns the n-best list, best first, at most maxEntries long; empty when nothing in the
  // active rules matched.
  virtual std::vector<Hypothesis> decode(const std::int16_t* samples, std::size_t count,
                                         std::size_t maxEntries) = 0;

  // The last decode was not of an utterance (what was said up to a pause, and the learner
  // spoke on): whatever the decoder learnt from it for the next utterances is undone.
  virtual void forgetLastDecode() {}
};

}  // namespace kiv::engine

#endif
