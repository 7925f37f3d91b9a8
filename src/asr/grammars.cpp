// The grammars of the language map, compiled into one recognition context.
#include <cstdlib>

#include "asr/adapter.h"

namespace {

bool isOpen(const LhsHandle& handle) { return handle.word0 != 0 || handle.word1 != 0; }

// Compiles one grammar file into *grammar. The lexicon and the converter are made for this
// grammar alone and closed again; what was made is released on failure. `closed` tells
// whether closing them succeeded (the grammar stays valid either way).
bool compileGrammar(_ASRUserData* userData, const LanguageMapEntry& entry, LhsHandle* grammar, bool* closed) {
  *closed = false;
  std::int32_t size = 0;
  unsigned char* text = ReadFileToMem(entry.grammarPath, &size);
  if (text == nullptr) {
    asrLog("asrCreateGrammarAndContext", "Could not read grammar file.", kAsrError);
    return false;
  }
  LhsHandle g2p{};
  LhsHandle lexicon{};
  bool haveG2p = false;
  bool haveLexicon = false;
  bool attached = false;
  bool ok = haveG2p = asrCheckStatus(u"lhs_asrCreateG2P", lhs_asrCreateG2P(userData->instance, &g2p));
  if (ok)
    ok = haveLexicon = asrCheckStatus(u"lhs_asrCreateLex", lhs_asrCreateLex(userData->instance, &lexicon));
  if (ok) ok = attached = asrCheckStatus(u"lhs_asrLexSetG2P", lhs_asrLexSetG2P(lexicon, g2p));
  if (ok) {
    ok = asrCheckStatus(
        u"lhs_asrCreateGrmFromText",
        lhs_asrCreateGrmFromText(userData->instance, lexicon, text, static_cast<std::uint32_t>(size), nullptr,
                                 0, nullptr, grammar));
  }
  std::free(text);
  if (!ok) {
    // Statuses of this clean-up are not looked at: the failure has been written already.
    if (attached) lhs_asrLexClearG2P(lexicon);
    if (haveLexicon) lhs_asrLexClose(&lexicon);
    if (haveG2p) lhs_asrG2PClose(&g2p);
    return false;
  }
  *closed = asrCheckStatus(u"lhs_asrLexClearG2P", lhs_asrLexClearG2P(lexicon)) &&
            asrCheckStatus(u"lhs_asrLexClose", lhs_asrLexClose(&lexicon)) &&
            asrCheckStatus(u" lhs_asrG2PClose", lhs_asrG2PClose(&g2p));
  return true;
}

}  // namespace

bool asrCreateGrammarAndContext(_ASRUserData* userData, int count, const LanguageMapEntry* entries) {
  if (userData == nullptr) {
    asrLog("asrCreateGrammarAndContext", "Invalid user data.", kAsrError);
    return false;
  }
  const int slots = count > 0 && entries != nullptr ? count : 0;
  // At least one slot, so that an empty map is not taken for a failed allocation.
  auto* grammars =
      static_cast<LhsHandle*>(std::calloc(static_cast<std::size_t>(slots) + 1, sizeof(LhsHandle)));
  if (grammars == nullptr) {
    asrLog("asrCreateGrammarAndContext", "Could not allocate grammar handles.", kAsrError);
    return false;
  }
  std::free(userData->grammars);
  userData->grammars = grammars;
  userData->grammarCount = 0;

  bool lastClosed = false;
  for (int i = 0; i < slots; ++i) {
    // Every compiled grammar is counted, so that the context and the take-down see it.
    if (!compileGrammar(userData, entries[i], &userData->grammars[userData->grammarCount], &lastClosed)) {
      return false;
    }
    ++userData->grammarCount;
  }
  if (slots == 0 || !lastClosed) return false;
  return asrCheckStatus(u"lhs_asrCreateCtxFromGrammarHandles",
                        lhs_asrCreateCtxFromGrammarHandles(userData->instance, userData->grammars,
                                                           static_cast<std::uint32_t>(userData->grammarCount),
                                                           nullptr, 0, nullptr, &userData->context));
}

bool asrDestroyGrammarAndContext(_ASRUserData* userData) {
  if (userData == nullptr) return false;
  // A context that was never built (its grammars failed) has nothing to close.
  bool last =
      !isOpen(userData->context) || asrCheckStatus(u"lhs_asrCtxClose", lhs_asrCtxClose(&userData->context));
  for (std::int32_t i = 0; userData->grammars != nullptr && i < userData->grammarCount; ++i) {
    last = asrCheckStatus(u"lhs_asrGrmClose", lhs_asrGrmClose(&userData->grammars[i]));
  }
  if (last) {
    std::free(userData->grammars);
    userData->grammars = nullptr;
    userData->grammarCount = 0;
  }
  return last;
}
