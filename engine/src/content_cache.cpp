#include "content_cache.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>

namespace kiv::engine {
namespace {

// A game's grammars and its word list, with room for the lists of several characters' sets;
// the texts kept for the comparison are bounded in all too.
constexpr std::size_t kMaxGrammars = 64;
constexpr std::size_t kMaxGrammarTextBytes = std::size_t{64} << 20;
// The contexts a host switches between: the conversations, the drill, and a spare.
constexpr std::size_t kMaxContexts = 4;

struct GrammarEntry {
  std::string key;  // the language, a 0 byte, the text
  std::shared_ptr<const CompiledGrammar> grammar;
};

struct ContextEntry {
  std::vector<std::shared_ptr<const CompiledGrammar>> grammars;  // kept alive: their addresses are the key
  std::shared_ptr<const ContextData> context;
};

struct Caches {
  std::mutex lock;
  std::list<GrammarEntry> grammars;  // most recently used first
  std::size_t grammarBytes = 0;
  std::list<ContextEntry> contexts;
};

Caches& caches() {
  static auto* c = new Caches;  // never destroyed: lhs_ calls may come from exit handlers
  return *c;
}

std::string grammarKey(const std::string& language, std::string_view text) {
  std::string key;
  key.reserve(language.size() + 1 + text.size());
  key.append(language).push_back('\0');
  key.append(text);
  return key;
}

}  // namespace

std::shared_ptr<const CompiledGrammar> findCompiledGrammar(const std::string& language,
                                                           std::string_view text) {
  Caches& c = caches();
  const std::string key = grammarKey(language, text);
  std::lock_guard<std::mutex> guard(c.lock);
  for (auto it = c.grammars.begin(); it != c.grammars.end(); ++it) {
    if (it->key == key) {
      c.grammars.splice(c.grammars.begin(), c.grammars, it);
      return c.grammars.front().grammar;
    }
  }
  return nullptr;
}

void keepCompiledGrammar(const std::string& language, std::string_view text,
                         std::shared_ptr<const CompiledGrammar> grammar) {
  Caches& c = caches();
  std::string key = grammarKey(language, text);
  if (key.size() > kMaxGrammarTextBytes) return;
  std::lock_guard<std::mutex> guard(c.lock);
  c.grammarBytes += key.size();
  c.grammars.push_front(GrammarEntry{std::move(key), std::move(grammar)});
  while (c.grammars.size() > kMaxGrammars || c.grammarBytes > kMaxGrammarTextBytes) {
    c.grammarBytes -= c.grammars.back().key.size();
    c.grammars.pop_back();
  }
}

std::shared_ptr<const ContextData> findContext(
    const std::vector<std::shared_ptr<const CompiledGrammar>>& grammars) {
  Caches& c = caches();
  std::lock_guard<std::mutex> guard(c.lock);
  for (auto it = c.contexts.begin(); it != c.contexts.end(); ++it) {
    if (it->grammars == grammars) {
      c.contexts.splice(c.contexts.begin(), c.contexts, it);
      return c.contexts.front().context;
    }
  }
  return nullptr;
}

void keepContext(std::vector<std::shared_ptr<const CompiledGrammar>> grammars,
                 std::shared_ptr<const ContextData> context) {
  Caches& c = caches();
  std::lock_guard<std::mutex> guard(c.lock);
  c.contexts.push_front(ContextEntry{std::move(grammars), std::move(context)});
  while (c.contexts.size() > kMaxContexts) c.contexts.pop_back();
}

void forgetCompiledContent() {
  Caches& c = caches();
  std::lock_guard<std::mutex> guard(c.lock);
  c.grammars.clear();
  c.grammarBytes = 0;
  c.contexts.clear();
}

}  // namespace kiv::engine
