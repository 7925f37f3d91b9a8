// Grammar compilation: the converter, the lexicon and the grammar compiled from its text.
#include "api_support.h"
#include "content_cache.h"
#include "recogniser_backend.h"

using namespace kiv::engine;

namespace {

// Compiles grammar text into a form that contexts can share. The calls build on each other: a
// converter and a lexicon are created, the converter is set in the lexicon, and only then can a
// grammar be made. The lexicon remembers the pronunciations found through its converter, and
// compiled grammars are also kept in a cache under language and text, so repeated work is skipped
// at both levels. The lexicon knows its converter only by handle, which is why that handle is
// looked up again for each grammar.
LhsStatus createPlain(Kind kind, LhsHandle instance, LhsHandle* out, const char* outName) {
  if (out == nullptr) return nullArgument(outName);
  LhsStatus status = LHS_OK;
  auto* owner = lookUp<InstanceObject>(instance, "instance", &status);
  if (owner == nullptr) return status;
  std::unique_ptr<Object> object;
  if (kind == Kind::G2P) {
    auto g2p = std::make_unique<G2PObject>();
    // The language comes from the instance's descriptor and is copied, so the converter can be
    // used without going back to the instance.
    g2p->language = owner->descriptor.g2pLanguage;
    object = std::move(g2p);
  } else {
    // Any kind other than G2P ends up here as a lexicon, so this function serves just those two
    // kinds.
    object = std::make_unique<LexiconObject>();
  }
  object->instance = instance;
  const LhsHandle handle = handles().add(kind, std::move(object));
  if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
  *out = handle;
  return LHS_OK;
}

// Closes an object without asking who still refers to it. A lexicon may be left with the handle of
// a closed converter, which lhs_asrCreateGrmFromText finds out by its lookup.
template <class T>
LhsStatus closePlain(LhsHandle* handle, const char* what) {
  if (handle == nullptr) return nullArgument(what);
  LhsStatus status = LHS_OK;
  if (lookUp<T>(*handle, what, &status) == nullptr) return status;
  handles().remove(*handle, T::kKind);
  *handle = LhsHandle{0, 0};
  return LHS_OK;
}

// Parses and compiles a grammar text, each word pronounced once through the lexicon; null with
// *status set on a syntax error.
std::shared_ptr<const CompiledGrammar> compileText(LexiconObject* lex, const std::string& language,
                                                   const void* text, uint32_t textByteSize,
                                                   LhsStatus* status) {
  BnfGrammar parsed;
  std::string error;
  if (!parseBnf(text, textByteSize, &parsed, &error)) {
    *status = fail(LHS_E_GRAMMAR_SYNTAX, error);
    return nullptr;
  }

  // Asks the lexicon first and the language rules only for a new word. If "open" occurs in two
  // grammars compiled through one lexicon, pronounceWord runs for it once. The lambda holds
  // language by reference, so it must not be kept beyond this call.
  const Pronouncer pronounce = [lex, &language](const std::string& word) {
    auto known = lex->pronunciations.find(word);
    if (known != lex->pronunciations.end()) return known->second;
    std::vector<std::string> found = pronounceWord(language, word);
    // Whatever was found is stored, even an empty list, and it stays in the lexicon if the
    // compilation fails later.
    lex->pronunciations.emplace(word, found);
    return found;
  };
  auto compiled = std::make_shared<CompiledGrammar>();
  // Text that parses can still fail here, and the caller sees the same status for both; only the
  // error text tells them apart.
  if (!compileGrammar(parsed, pronounce, compiled.get(), &error)) {
    *status = fail(LHS_E_GRAMMAR_SYNTAX, error);
    return nullptr;
  }
  return compiled;
}

}  // namespace

extern "C" {

LhsStatus lhs_asrCreateG2P(LhsHandle instance, LhsHandle* g2p) {
  return guarded(Call::lhs_asrCreateG2P,
                 [&](EngineLock&) { return createPlain(Kind::G2P, instance, g2p, "g2p"); });
}

LhsStatus lhs_asrG2PClose(LhsHandle* g2p) {
  return guarded(Call::lhs_asrG2PClose, [&](EngineLock&) { return closePlain<G2PObject>(g2p, "g2p"); });
}

LhsStatus lhs_asrCreateLex(LhsHandle instance, LhsHandle* lexicon) {
  return guarded(Call::lhs_asrCreateLex,
                 [&](EngineLock&) { return createPlain(Kind::Lexicon, instance, lexicon, "lexicon"); });
}

LhsStatus lhs_asrLexClose(LhsHandle* lexicon) {
  return guarded(Call::lhs_asrLexClose,
                 [&](EngineLock&) { return closePlain<LexiconObject>(lexicon, "lexicon"); });
}

// Sets or replaces the lexicon's converter; there is no need to clear the old one first.
LhsStatus lhs_asrLexSetG2P(LhsHandle lexicon, LhsHandle g2p) {
  return guarded(Call::lhs_asrLexSetG2P, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* lex = lookUp<LexiconObject>(lexicon, "lexicon", &status);
    if (lex == nullptr) return status;
    auto* converter = lookUp<G2PObject>(g2p, "g2p", &status);
    if (converter == nullptr) return status;
    if (!sameInstance(*lex, *converter)) return differentInstances();
    // Stored pronunciations belong to the converter they came from. Setting the same handle again
    // keeps them, while another handle drops them, even if both converters have the same language.
    if (!lex->hasG2P || !sameHandle(lex->g2p, g2p)) lex->pronunciations.clear();
    lex->hasG2P = true;
    lex->g2p = g2p;
    return LHS_OK;
  });
}

LhsStatus lhs_asrLexClearG2P(LhsHandle lexicon) {
  return guarded(Call::lhs_asrLexClearG2P, [&](EngineLock&) -> LhsStatus {
    LhsStatus status = LHS_OK;
    auto* lex = lookUp<LexiconObject>(lexicon, "lexicon", &status);
    if (lex == nullptr) return status;
    if (!lex->hasG2P) return outOfOrder("the lexicon has no grapheme-to-phoneme converter to clear");
    lex->hasG2P = false;
    lex->g2p = LhsHandle{0, 0};
    // Dropped with the converter, so the next one starts from an empty list.
    lex->pronunciations.clear();
    return LHS_OK;
  });
}

// Checks the whole chain of instance, lexicon and converter before it looks in the cache, so even
// a text compiled before needs an open converter. The grammar handle is written only on success.
LhsStatus lhs_asrCreateGrmFromText(LhsHandle instance, LhsHandle lexicon, const void* text,
                                   uint32_t textByteSize, const void* /*reserved1*/, uint32_t /*reserved2*/,
                                   void* /*reserved3*/, LhsHandle* grammar) {
  return guarded(Call::lhs_asrCreateGrmFromText, [&](EngineLock&) -> LhsStatus {
    if (grammar == nullptr) return nullArgument("grammar");
    if (text == nullptr) return nullArgument("text");
    LhsStatus status = LHS_OK;
    if (lookUp<InstanceObject>(instance, "instance", &status) == nullptr) return status;
    auto* lex = lookUp<LexiconObject>(lexicon, "lexicon", &status);
    if (lex == nullptr) return status;
    if (!sameHandle(lex->instance, instance)) return differentInstances();
    if (!lex->hasG2P) return outOfOrder("the lexicon has no grapheme-to-phoneme converter");
    auto* converter = lookUp<G2PObject>(lex->g2p, "the lexicon's g2p", &status);
    // The lookup would report an invalid handle, but the caller never passed this one. The failure
    // is therefore reported as a call out of order.
    if (converter == nullptr) return outOfOrder("the lexicon's grapheme-to-phoneme converter was closed");

    const std::string language = converter->language;
    // A view of the caller's buffer with its length in bytes, so zero bytes inside UTF-16 text do
    // not end it. It is valid only as long as that buffer is.
    const std::string_view bytes(static_cast<const char*>(text), textByteSize);
    // The same text under the same rules compiles to the same grammar: a session built again
    // takes the one compiled before.
    std::shared_ptr<const CompiledGrammar> compiled = findCompiledGrammar(language, bytes);
    // Only a text not found in the cache is compiled, so a hit adds no words to this lexicon. A
    // failed compilation returns before anything is kept, and the same text is tried afresh next
    // time.
    if (compiled == nullptr) {
      LhsStatus failed = LHS_OK;
      compiled = compileText(lex, language, text, textByteSize, &failed);
      if (compiled == nullptr) return failed;
      keepCompiledGrammar(language, bytes, compiled);
    }

    auto object = std::make_unique<GrammarObject>();
    object->instance = instance;
    // The new object takes a share of the compiled grammar, so several grammar handles can stand
    // for one compilation.
    object->grammar = std::move(compiled);
    const LhsHandle handle = handles().add(Kind::Grammar, std::move(object));
    if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
    *grammar = handle;
    return LHS_OK;
  });
}

// Gives up this handle's share of the compiled grammar; others who hold a share are not affected.
LhsStatus lhs_asrGrmClose(LhsHandle* grammar) {
  return guarded(Call::lhs_asrGrmClose,
                 [&](EngineLock&) { return closePlain<GrammarObject>(grammar, "grammar"); });
}

}  // extern "C"
