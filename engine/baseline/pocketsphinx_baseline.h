#ifndef KIV_ENGINE_POCKETSPHINX_BASELINE_H
#define KIV_ENGINE_POCKETSPHINX_BASELINE_H

// PocketSphinx called directly, as an application would without our decoder: the same
// settings and the same grammar (every active rule, every pronunciation), one plain
// decode per utterance, and the n-best walk of its lattice. Benchmarks time our decoder
// against it; it is not part of the engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pocketsphinx_decoder.h"

namespace kiv::engine {

class PlainPocketSphinx {
 public:
  static std::unique_ptr<PlainPocketSphinx> create(const PocketSphinxSettings& settings,
                                                   const ContextGraph& context, std::string* error);
  ~PlainPocketSphinx();
  PlainPocketSphinx(const PlainPocketSphinx&) = delete;
  PlainPocketSphinx& operator=(const PlainPocketSphinx&) = delete;

  // Decodes the samples; with maxEntries above 1, also walks the n-best list for that many
  // distinct hypotheses. Returns how many hypotheses it found.
  std::size_t decode(const std::int16_t* samples, std::size_t count, std::size_t maxEntries);

 private:
  struct State;
  explicit PlainPocketSphinx(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kiv::engine

#endif
