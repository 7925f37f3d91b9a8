/*
 * Keeps a single macro list of the engine's calls and expands it into an enum, so that adding a
 * call to the list also gives it an enumerator.
 */
#ifndef KIV_ENGINE_ENGINE_CALLS_H
#define KIV_ENGINE_ENGINE_CALLS_H

// The lhs_ calls by name, for the script's failures and records.
// clang-format off
#define KIV_ENGINE_CALLS(X) \
  X(lhs_Initialize) \
  X(lhs_GetFrequency) \
  X(lhs_UnInitialize) \
  X(lhs_asrCreateG2P) \
  X(lhs_asrG2PClose) \
  X(lhs_asrCreateLex) \
  X(lhs_asrLexClose) \
  X(lhs_asrLexSetG2P) \
  X(lhs_asrLexClearG2P) \
  X(lhs_asrCreateGrmFromText) \
  X(lhs_asrGrmClose) \
  X(lhs_asrCreateCtxFromGrammarHandles) \
  X(lhs_asrCtxClose) \
  X(lhs_asrCtxGetLabels) \
  X(lhs_asrCtxFreeLabels) \
  X(lhs_asrCtxActivateLabels) \
  X(lhs_asrCreateAudioSource) \
  X(lhs_asrCreateFx) \
  X(lhs_asrCreateJumpBackBuf) \
  X(lhs_asrCreateRec) \
  X(lhs_asrAudioSourceSetConsumer) \
  X(lhs_asrFxSetJumpbackConsumer) \
  X(lhs_asrJumpBackBufSetConsumer) \
  X(lhs_asrAudioSourceReleaseConsumer) \
  X(lhs_asrFxReleaseJumpbackConsumer) \
  X(lhs_asrJumpBackBufReleaseConsumer) \
  X(lhs_asrRecLoadContext) \
  X(lhs_asrRecUnloadContext) \
  X(lhs_asrRecSetAllOptimalValues) \
  X(lhs_asrFxSetParamList) \
  X(lhs_asrRecSetParamList) \
  X(lhs_asrRecClose) \
  X(lhs_asrJumpBackBufClose) \
  X(lhs_asrFxClose) \
  X(lhs_asrAudioSourceClose) \
  X(lhs_asrAudioSourceGetFrameSize) \
  X(lhs_asrAudioSourceStart) \
  X(lhs_asrAudioSourceSupplyData) \
  X(lhs_asrAudioSourceNoMoreData) \
  X(lhs_asrAudioSourceAdvance) \
  X(lhs_asrAudioSourceBreak) \
  X(lhs_asrRecCreateResult) \
  X(lhs_asrResClose) \
  X(lhs_asrResGetNbrOfUtterances) \
  X(lhs_asrResGetType) \
  X(lhs_asrResGetString) \
  X(lhs_asrResGetWordScores) \
  X(lhs_asrFxGetAbnormCondition) \
  X(lhs_asrFxGetEnergyLevel)
// clang-format on

namespace kiv::engine {

// Values follow the list from 0: lhs_Initialize is 0, lhs_GetFrequency 1, so inserting or moving
// an entry renumbers those after it. The enum is scoped, which keeps its enumerators from clashing
// with functions of the same names.
enum class Call {
#define KIV_ENGINE_CALL_ENUM(name) name,
  // Every entry expands to its name and a comma, so Count can follow directly; being last, it
  // equals the number of calls listed.
  KIV_ENGINE_CALLS(KIV_ENGINE_CALL_ENUM)
#undef KIV_ENGINE_CALL_ENUM
      Count
};

// Count is a total and not a call, so it has no name to ask for here.
const char* callName(Call call);

}  // namespace kiv::engine

#endif
