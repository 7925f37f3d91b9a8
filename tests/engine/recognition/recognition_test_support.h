#ifndef KIV_TESTS_RECOGNITION_TEST_SUPPORT_H
#define KIV_TESTS_RECOGNITION_TEST_SUPPORT_H

// Helpers for the recogniser's tests: speech synthesised at test time, the installed
// acoustic model (contexts: support/recognition_context.h).

#include <cstdint>
#include <string>
#include <vector>

#include "support/recognition_context.h"

namespace kiv::test {

// The English acoustic model and phone language model that Debian's pocketsphinx-en-us
// installs; empty when absent.
std::string acousticModelDirectory();
std::string phoneLanguageModel();

// An ISO 8859-1 text spoken by espeak-ng, as 16-bit samples at 16 kHz with a quarter second
// of silence before and a third of a second after, the way the front end cuts an utterance.
// Empty when espeak-ng fails.
std::vector<std::int16_t> spokenSamples(const std::string& latin1Text, const std::string& voice = "es",
                                        int wordsPerMinute = 140);

}  // namespace kiv::test

#endif
