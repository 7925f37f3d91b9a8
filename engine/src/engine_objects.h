#ifndef KIV_ENGINE_ENGINE_OBJECTS_H
#define KIV_ENGINE_ENGINE_OBJECTS_H

// The objects behind the handles. Objects refer to one another by handle, looked up again at
// each use, so that closing one never leaves another pointing at freed memory.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decode_worker.h"
#include "descriptor.h"
#include "endpointer.h"
#include "grammar_compiler.h"
#include "handle_table.h"

namespace kiv::engine {

struct InstanceObject : Object {
  static constexpr Kind kKind = Kind::Instance;
  Descriptor descriptor;
};

struct G2PObject : Object {
  static constexpr Kind kKind = Kind::G2P;
  std::string language;
};

struct LexiconObject : Object {
  static constexpr Kind kKind = Kind::Lexicon;
  bool hasG2P = false;
  LhsHandle g2p{0, 0};
  std::map<std::string, std::vector<std::string>> pronunciations;  // words already converted
};

struct GrammarObject : Object {
  static constexpr Kind kKind = Kind::Grammar;
  std::shared_ptr<const CompiledGrammar> grammar;
};

struct ContextData {
  ContextGraph graph;  // every word and rule of every grammar, for the decoder
  std::vector<std::string> ruleLabels;
  std::vector<std::string> ruleTexts;  // a plain rule's words as written (CompiledRule::writtenText)
  std::vector<bool> rulePlain;
  std::vector<int> ruleWords;       // words on a plain rule's path; -1 for any other rule
  std::vector<std::string> labels;  // distinct, in order of first appearance
};

// A label array given out by lhs_asrCtxGetLabels, until lhs_asrCtxFreeLabels.
struct LabelArray {
  std::vector<std::vector<LhsChar>> texts;
  std::vector<LhsChar*> pointers;
};

struct ContextObject : Object {
  static constexpr Kind kKind = Kind::Context;
  std::shared_ptr<const ContextData> data;
  std::vector<std::unique_ptr<LabelArray>> labelArrays;
  int loadedInto = 0;  // recognisers that have it loaded
};

struct FxParams {
  bool enabled = true;
  bool endpointing = true;
  int sensitivity = 30;
  std::int32_t absoluteThreshold = -6000;
  int minSpeechMs = 200;
  int trailingSilenceMs = 300;
  bool gainRequests = false;
  bool abnormalReports = false;
};

struct RecParams {
  bool enabled = true;
  int timeoutMs = 600;
  int accuracy = 9000;
  int nbest = 5;
  int maxAlternatives = 5;
  bool partialResults = false;
};

// A producer's link to its consumer, and whether a consumer is fed by a producer.
struct Link {
  bool linked = false;
  LhsHandle consumer{0, 0};
};

struct FxObject : Object {
  static constexpr Kind kKind = Kind::Fx;
  FxParams params;
  Link link;
  bool hasProducer = false;
  bool inPass = false;
  std::int32_t energy = kEnergyFloor;
  std::int32_t condition = LHS_ABNORM_NONE;
};

struct JumpBackObject : Object {
  static constexpr Kind kKind = Kind::JumpBack;
  int leadInMs = 300;  // audio kept from before the detected start of speech
  Link link;
  bool hasProducer = false;
  bool inPass = false;
};

struct ResultEntry {
  std::u16string text;
  std::uint32_t confidence = 0;
  // Per word of the path the entry took: the decoder's evidence for the word, in hundredths
  // of a score unit per frame over the phone loop (higher is better); empty when not weighed.
  std::vector<std::int32_t> wordScores;
};

struct ResultData {
  std::int32_t type = LHS_RESULT_DOUBTFUL;
  std::vector<ResultEntry> entries;
};

struct RecognizerObject : Object {
  static constexpr Kind kKind = Kind::Recognizer;
  RecParams params;
  bool optimalValues = false;
  bool hasProducer = false;
  bool inPass = false;
  bool loaded = false;
  LhsHandle context{0, 0};
  std::shared_ptr<const ContextData> contextData;
  std::vector<bool> activation;          // latest label activation, one flag per rule
  std::shared_ptr<DecodeWorker> worker;  // the decoding backend; none when scripted
  std::string poolKey;                   // where the worker goes back to when this closes; empty: nowhere
  // A second decoder for the first look at a pause, so that it and the main decoder's second
  // look run side by side. (With the packaged model's batch cepstral normalisation over whole
  // utterances neither decoder carries anything from one utterance to the next.)
  std::shared_ptr<DecodeWorker> earlyWorker;
  std::string earlyPoolKey;
  bool hasResult = false;
  ResultData result;
  RecognizerObject() = default;
  RecognizerObject(const RecognizerObject&) = delete;
  RecognizerObject& operator=(const RecognizerObject&) = delete;
  ~RecognizerObject() override;
};

struct PassState {
  enum class Phase { Idle, Listening, Speech, Decoding };
  Phase phase = Phase::Idle;
  std::uint64_t number = 0;  // counts passes, so that a step that waited knows its pass
  bool scripted = false;
  LhsHandle fx{0, 0};
  LhsHandle jumpBack{0, 0};
  LhsHandle recognizer{0, 0};
  int frameSamples = 160;
  std::unique_ptr<Endpointer> endpointer;
  std::vector<std::int16_t> pending;  // supplied, not yet framed
  std::deque<std::int16_t> history;   // the latest audio, for the jump-back
  std::size_t historyCapacity = 0;
  std::size_t leadInSamples = 0;
  std::size_t maxUtteranceSamples = 0;
  std::vector<std::int16_t> utterance;
  std::vector<bool> activeRules;  // the activation this pass decodes against
  std::size_t maxEntries = 5;
  bool recognizerEnabled = true;
  bool gainRequests = false;
  bool abnormalReports = false;
  std::deque<std::uint32_t> events;  // reported one per advance step
  bool stopWhenReported = false;     // the pass ends once the queued events are out
  int lowSignalFrames = 0;
  bool lowSignalReported = false;
  // The first look (see kEarlyEndMs): once the speech has been quiet for a while, what was
  // said so far is decoded by the early worker; its result may end the utterance before the
  // full trailing silence.
  bool earlyEnd = false;       // this pass has a first look (endpointing, and a longer trailing silence)
  bool speculating = false;    // the first look is with the early worker
  bool earlyEndTried = false;  // it did not end the utterance: the second look or the full silence will
  int longestActiveRule = 0;   // words of the longest active rule; INT_MAX when one is not plain
  bool wordList = false;       // the active rules are one word list
  // The second look (see kSecondLookMs), made by the main decoder, and its result held for
  // the full silence when it did not end the utterance.
  enum class Look { None, Running, Held };
  bool secondLookAllowed = false;
  Look secondLook = Look::None;
  std::vector<Hypothesis> held;
  bool awaitFirstLook = false;  // the full silence came while the first look ran
};

struct AudioSourceObject : Object {
  static constexpr Kind kKind = Kind::AudioSource;
  Link link;
  PassState pass;
};

struct ResultObject : Object {
  static constexpr Kind kKind = Kind::Result;
  ResultData data;
};

}  // namespace kiv::engine

#endif
