#ifndef LHS_ENGINE_H
#define LHS_ENGINE_H

/*
 * kivEngine: the speech engine behind the lhs_... calls.
 *
 * Every object (instance, G2P converter, lexicon, grammar, context, audio source, feature
 * extraction, jump-back buffer, recogniser, result) is an opaque handle of two 32-bit words.
 * A Create call fills a handle through an out-parameter, the calls that use an object take
 * the handle by value, and the call that closes it takes its address (and clears it).
 * Every call returns a 32-bit status: 0 is success; any other value names one kind of
 * failure, whose text lhs_asrErrGetString gives. Texts are UTF-16 code units.
 */

#include <stdint.h>

#if defined(_WIN32)
#define LHS_API __declspec(dllexport)
#else
#define LHS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t LhsStatus;
typedef uint16_t LhsChar; /* one UTF-16 code unit */

typedef struct LhsHandle {
  uint32_t word0; /* object kind and slot */
  uint32_t word1; /* generation: a closed handle no longer matches */
} LhsHandle;

/* One (identifier, value) pair of a parameter list. */
typedef struct LhsParam {
  int32_t id;
  int32_t value;
} LhsParam;

/* One entry of a label list: flag 0 requests the label, 1 leaves it inactive. */
typedef struct LhsLabel {
  int32_t flag;
  LhsChar* text;
} LhsLabel;

/* Status values. */
enum {
  LHS_OK = 0,
  LHS_E_INVALID_HANDLE = 1, /* null, closed or wrong-kind handle */
  LHS_E_NULL_ARGUMENT = 2,  /* a required pointer is null */
  LHS_E_OUT_OF_ORDER = 3,   /* call not allowed in the object's current state */
  LHS_E_DESCRIPTOR = 4,     /* the acoustic data descriptor is malformed */
  LHS_E_MODEL = 5,          /* the acoustic model cannot be loaded */
  LHS_E_GRAMMAR_SYNTAX = 6, /* the grammar text does not parse */
  LHS_E_PARAM_ID = 7,       /* unknown parameter identifier */
  LHS_E_PARAM_VALUE = 8,    /* parameter value out of range */
  LHS_E_NO_MEMORY = 9,
  LHS_E_INDEX = 10,     /* n-best index out of range */
  LHS_E_BUFFER = 11,    /* text buffer too small */
  LHS_E_BACKEND = 12,   /* the recogniser backend failed */
  LHS_E_SCRIPTED = 13,  /* a failure the scripted backend was told to report */
  LHS_E_AUDIO_DATA = 14 /* supplied audio is not whole 16-bit samples, or too much is pending */
};

/* Event bits reported by lhs_asrAudioSourceAdvance. */
enum {
  LHS_EVENT_SPEECH_DETECTED = 0x01,
  LHS_EVENT_TS_FX_DETECTED = 0x02,
  LHS_EVENT_TS_REC_DETECTED = 0x04,
  LHS_EVENT_RESULT = 0x08,
  LHS_EVENT_GAIN_REQUEST = 0x10,
  LHS_EVENT_ABNORMAL = 0x20
};

/* Result types of lhs_asrResGetType. */
enum {
  LHS_RESULT_RECOGNISED = 0, /* the best entry is trusted */
  LHS_RESULT_DOUBTFUL = 1    /* the best entry may be a stranger to the grammar */
};

/* Abnormal signal conditions of lhs_asrFxGetAbnormCondition. */
enum {
  LHS_ABNORM_NONE = -1, /* nothing abnormal measured since the pass began */
  LHS_ABNORM_SNR_TOO_LOW = 0,
  LHS_ABNORM_SIGNAL_TOO_LOW = 1,
  LHS_ABNORM_SIGNAL_TOO_SOFT = 2,
  LHS_ABNORM_POOR_MICROPHONE = 3
};

/* Feature extraction parameter identifiers (lhs_asrFxSetParamList). */
enum {
  LHS_FX_ENABLE = 0,             /* 0 or 1 */
  LHS_FX_ENDPOINTING = 1,        /* 0 or 1: find the end of speech */
  LHS_FX_SENSITIVITY = 2,        /* 0..100: how readily a sound starts speech */
  LHS_FX_ABSOLUTE_THRESHOLD = 3, /* -7200..1800 energy units: hundredths of dB re full scale */
  LHS_FX_MIN_SPEECH_MS = 4,      /* 0..10000 ms of sound before speech is declared */
  LHS_FX_RESERVED_5 = 5,
  LHS_FX_TRAILING_SILENCE_MS = 6, /* 0..10000 ms of silence that end an utterance */
  LHS_FX_GAIN_REQUESTS = 7,       /* 0 or 1 */
  LHS_FX_ABNORMAL_REPORTS = 8     /* 0 or 1 */
};

/* Recogniser parameter identifiers (lhs_asrRecSetParamList). */
enum {
  LHS_REC_ENABLE = 0,     /* 0 or 1 */
  LHS_REC_TIMEOUT_MS = 1, /* 0..20000 ms of trailing silence before the result */
  LHS_REC_ACCURACY = 2,   /* 0..10000: search breadth against speed */
  LHS_REC_RESERVED_3 = 3,
  LHS_REC_NBEST = 4, /* 1..50 entries in a result */
  LHS_REC_RESERVED_5 = 5,
  LHS_REC_MAX_ALTERNATIVES = 6, /* 1..50 */
  LHS_REC_RESERVED_7 = 7,
  LHS_REC_RESERVED_8 = 8,
  LHS_REC_RESERVED_9 = 9,
  LHS_REC_PARTIAL_RESULTS = 10 /* 0 or 1 */
};

/* Instance */
LHS_API LhsStatus lhs_Initialize(void* reserved, const void* acousticData, uint32_t acousticDataSize,
                                 LhsHandle* instance);
LHS_API LhsStatus lhs_GetFrequency(LhsHandle instance, int32_t* frequency);
LHS_API LhsStatus lhs_UnInitialize(LhsHandle* instance);
/* The text of a status; owned by the engine, valid for the life of the process. */
LHS_API const LhsChar* lhs_asrErrGetString(LhsStatus status);

/* Grammar compilation */
LHS_API LhsStatus lhs_asrCreateG2P(LhsHandle instance, LhsHandle* g2p);
LHS_API LhsStatus lhs_asrG2PClose(LhsHandle* g2p);
LHS_API LhsStatus lhs_asrCreateLex(LhsHandle instance, LhsHandle* lexicon);
LHS_API LhsStatus lhs_asrLexClose(LhsHandle* lexicon);
LHS_API LhsStatus lhs_asrLexSetG2P(LhsHandle lexicon, LhsHandle g2p);
LHS_API LhsStatus lhs_asrLexClearG2P(LhsHandle lexicon);
/* text: UTF-16LE grammar bytes; reserved arguments are 0. */
LHS_API LhsStatus lhs_asrCreateGrmFromText(LhsHandle instance, LhsHandle lexicon, const void* text,
                                           uint32_t textByteSize, const void* reserved1, uint32_t reserved2,
                                           void* reserved3, LhsHandle* grammar);
LHS_API LhsStatus lhs_asrGrmClose(LhsHandle* grammar);

/* Context and labels */
LHS_API LhsStatus lhs_asrCreateCtxFromGrammarHandles(LhsHandle instance, const LhsHandle* grammars,
                                                     uint32_t grammarCount, const void* reserved1,
                                                     uint32_t reserved2, void* reserved3, LhsHandle* context);
LHS_API LhsStatus lhs_asrCtxClose(LhsHandle* context);
/* Fills an engine-owned array of the context's distinct label texts; free it with
   lhs_asrCtxFreeLabels. */
LHS_API LhsStatus lhs_asrCtxGetLabels(LhsHandle context, LhsChar*** labels, uint32_t* count);
LHS_API LhsStatus lhs_asrCtxFreeLabels(LhsHandle context, LhsChar** labels);
/* Only rules whose label is flagged 0 can be recognised, from the recogniser's next pass on.
   Safe to call from another thread while a pass advances. */
LHS_API LhsStatus lhs_asrCtxActivateLabels(LhsHandle context, LhsHandle recognizer, const LhsLabel* labels,
                                           uint32_t count);

/* Recogniser chain */
LHS_API LhsStatus lhs_asrCreateAudioSource(LhsHandle instance, LhsHandle* audioSource);
LHS_API LhsStatus lhs_asrCreateFx(LhsHandle instance, LhsHandle* fx);
LHS_API LhsStatus lhs_asrCreateJumpBackBuf(LhsHandle instance, LhsHandle* jumpBackBuffer);
LHS_API LhsStatus lhs_asrCreateRec(LhsHandle instance, LhsHandle* recognizer);
LHS_API LhsStatus lhs_asrAudioSourceSetConsumer(LhsHandle audioSource, LhsHandle fx);
LHS_API LhsStatus lhs_asrFxSetJumpbackConsumer(LhsHandle fx, LhsHandle jumpBackBuffer);
LHS_API LhsStatus lhs_asrJumpBackBufSetConsumer(LhsHandle jumpBackBuffer, LhsHandle recognizer);
LHS_API LhsStatus lhs_asrAudioSourceReleaseConsumer(LhsHandle audioSource);
LHS_API LhsStatus lhs_asrFxReleaseJumpbackConsumer(LhsHandle fx);
LHS_API LhsStatus lhs_asrJumpBackBufReleaseConsumer(LhsHandle jumpBackBuffer);
/* reserved arguments: 1, 0, 0 */
LHS_API LhsStatus lhs_asrRecLoadContext(LhsHandle recognizer, LhsHandle context, int32_t reserved1,
                                        int32_t reserved2, int32_t reserved3);
LHS_API LhsStatus lhs_asrRecUnloadContext(LhsHandle recognizer);
LHS_API LhsStatus lhs_asrRecSetAllOptimalValues(LhsHandle recognizer);
LHS_API LhsStatus lhs_asrFxSetParamList(LhsHandle fx, const LhsParam* params, uint32_t count);
LHS_API LhsStatus lhs_asrRecSetParamList(LhsHandle recognizer, const LhsParam* params, uint32_t count);
LHS_API LhsStatus lhs_asrRecClose(LhsHandle* recognizer);
LHS_API LhsStatus lhs_asrJumpBackBufClose(LhsHandle* jumpBackBuffer);
LHS_API LhsStatus lhs_asrFxClose(LhsHandle* fx);
LHS_API LhsStatus lhs_asrAudioSourceClose(LhsHandle* audioSource);

/* The pass */
/* Frame size in bytes of 16-bit samples at the instance's frequency. */
LHS_API LhsStatus lhs_asrAudioSourceGetFrameSize(LhsHandle audioSource, uint32_t* frameSize);
LHS_API LhsStatus lhs_asrAudioSourceStart(LhsHandle audioSource);
LHS_API LhsStatus lhs_asrAudioSourceSupplyData(LhsHandle audioSource, const void* samples,
                                               uint32_t byteCount);
LHS_API LhsStatus lhs_asrAudioSourceNoMoreData(LhsHandle audioSource);
/* Processes the supplied audio; reports at most one event bit per step, in the order the
   events happen. stopped: the pass has ended (after a result); needData: the supplied audio
   is used up. Decoding runs on the recogniser's own thread, so a step never waits long. */
LHS_API LhsStatus lhs_asrAudioSourceAdvance(LhsHandle audioSource, uint32_t* events, int32_t* stopped,
                                            int32_t* needData);
LHS_API LhsStatus lhs_asrAudioSourceBreak(LhsHandle audioSource);

/* Results */
LHS_API LhsStatus lhs_asrRecCreateResult(LhsHandle recognizer, LhsHandle* result);
LHS_API LhsStatus lhs_asrResClose(LhsHandle* result);
LHS_API LhsStatus lhs_asrResGetNbrOfUtterances(LhsHandle result, uint32_t* count);
LHS_API LhsStatus lhs_asrResGetType(LhsHandle result, int32_t* type);
/* With a null buffer: the entry's confidence (0..10000) and its text length in UTF-16 code
   units including the terminating 0. With a buffer, *length is its capacity in code units:
   at least that many gives the text, terminated; fewer gives LHS_E_BUFFER with the length
   needed in *length. */
LHS_API LhsStatus lhs_asrResGetString(LhsHandle result, uint32_t index, uint32_t* confidence, LhsChar* buffer,
                                      uint32_t* length);
/* The evidence for each word of an entry, in the order spoken: the word's acoustic margin per
   frame over a free phone loop, in hundredths of the recogniser's score units (higher is
   better; about 0 for a word said as the grammar has it, far below 0 for a word said
   otherwise). With a null scores array: the number of words in *count (0 when the entry's
   words were not weighed). With an array, *count is its capacity: at least the number of
   words gives the scores; fewer gives LHS_E_BUFFER with the number needed in *count. */
LHS_API LhsStatus lhs_asrResGetWordScores(LhsHandle result, uint32_t index, int32_t* scores, uint32_t* count);

/* Signal */
/* The condition measured in the current pass (LHS_ABNORM_...), LHS_ABNORM_NONE when none. */
LHS_API LhsStatus lhs_asrFxGetAbnormCondition(LhsHandle fx, int32_t* condition);
/* The latest frame's energy in hundredths of dB relative to full scale, -7200..1800. */
LHS_API LhsStatus lhs_asrFxGetEnergyLevel(LhsHandle fx, int32_t* level);

#ifdef __cplusplus
}
#endif

#endif
