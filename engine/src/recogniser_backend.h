#ifndef KIV_ENGINE_RECOGNISER_BACKEND_H
#define KIV_ENGINE_RECOGNISER_BACKEND_H

// What the engine's plumbing needs of the recogniser behind it: a decoder for the
// "pocketsphinx" backend and the pronunciations of a word (from the Spanish
// grapheme-to-phoneme rules of g2p_spanish.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utterance_decoder.h"

namespace kiv::engine {

struct DecoderSettings {
  std::string modelDirectory;  // the acoustic model (mdef, means, ...)
  std::string dictionary;      // the model's dictionary (fillers, English words)
  std::string phoneModel;      // phone language model for an unconstrained phone decode
  int sampleRate = 16000;
};

// Null with a message when the decoder cannot be made (a model that does not load).
std::unique_ptr<UtteranceDecoder> makePocketSphinxDecoder(const DecoderSettings& settings,
                                                          std::string* error);

// The factory lhs_asrCreateRec uses for the "pocketsphinx" backend: makePocketSphinxDecoder
// unless a test put another decoder in its place (an empty function restores it).
using DecoderFactory = std::function<std::unique_ptr<UtteranceDecoder>(const DecoderSettings&, std::string*)>;
void setDecoderFactory(DecoderFactory factory);
std::unique_ptr<UtteranceDecoder> makeDecoder(const DecoderSettings& settings, std::string* error);
// Whether a test put another decoder in place of the library's own.
bool decoderFactoryReplaced();

// The pronunciations the lexicon gives a word of the grammar, for the G2P language of the
// descriptor ("es"); empty when the word has none.
std::vector<std::string> pronounceWord(const std::string& language, const std::string& word);

}  // namespace kiv::engine

#endif
