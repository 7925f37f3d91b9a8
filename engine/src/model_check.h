#ifndef KIV_ENGINE_MODEL_CHECK_H
#define KIV_ENGINE_MODEL_CHECK_H

// PocketSphinx ends the whole process (exit) when a model file is damaged, and a front-end
// setting such as "-nfilt 999999999" keeps it busy for minutes. The host must survive any
// content of the model files, so before the engine loads a model it checks feat.params
// against sane bounds and then has a child process load the model once: only a model that
// loaded there is loaded in this process. A model that passed is remembered (by each file's
// size, time and inode) for the rest of the process, so re-initialising costs nothing more.

#include <chrono>
#include <functional>
#include <string>

#include "pocketsphinx_decoder.h"

namespace kiv::engine {

// How long a child may take to load a model before it counts as hung. The en-us model loads
// in well under a second; sanitizer builds on a busy machine take several.
inline constexpr std::chrono::milliseconds kModelLoadLimit{60000};

// False with a message naming the setting when feat.params (if the directory has one) holds a
// value outside what any acoustic model uses, or is not a short text.
bool checkFeatureParameters(const std::string& modelDirectory, std::string* error);

// Runs `load` in a child process. True when it returned true there within `limit`; false
// with its message, with PocketSphinx's last error, or with how the child ended (an exit, a
// signal, the limit). When no child can be started, `load` runs here.
bool loadsInChildProcess(const std::function<bool(std::string*)>& load, std::chrono::milliseconds limit,
                         std::string* error);

// Both checks for the decoder of these settings, the child loading it as
// PocketSphinxDecoder::create does.
bool checkModelLoads(const PocketSphinxSettings& settings, std::string* error);

}  // namespace kiv::engine

#endif
