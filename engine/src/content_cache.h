#ifndef KIV_ENGINE_CONTENT_CACHE_H
#define KIV_ENGINE_CONTENT_CACHE_H

// Compiled grammars and recognition contexts kept by their content, for the life of the
// process: a session built again over the same grammar texts (the drill entered again, the
// engine taken down and brought up) compiles and merges nothing anew, and gets the very
// context its recogniser may have loaded already. The caches hold a bounded number of
// entries, the least recently used going first; each is thread-safe.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_objects.h"

namespace kiv::engine {

// The grammar compiled from exactly these text bytes under this G2P language, or null.
std::shared_ptr<const CompiledGrammar> findCompiledGrammar(const std::string& language,
                                                           std::string_view text);
void keepCompiledGrammar(const std::string& language, std::string_view text,
                         std::shared_ptr<const CompiledGrammar> grammar);

// The context built over exactly these compiled grammars, in this order, or null.
std::shared_ptr<const ContextData> findContext(
    const std::vector<std::shared_ptr<const CompiledGrammar>>& grammars);
void keepContext(std::vector<std::shared_ptr<const CompiledGrammar>> grammars,
                 std::shared_ptr<const ContextData> context);

// Empties both caches.
void forgetCompiledContent();

}  // namespace kiv::engine

#endif
