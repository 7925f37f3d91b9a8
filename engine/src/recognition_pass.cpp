#include "recognition_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rule_graph_paths.h"
#include "text_codec.h"

namespace kiv::engine {
namespace {

using Phase = PassState::Phase;

constexpr std::int32_t kClipLevel = 32767;
constexpr std::int32_t kTooSoftPeak = -4000;  // the loudest frame of speech below -40 dB
constexpr std::int32_t kLowSnr = 1000;        // speech less than 10 dB above the noise
constexpr std::int32_t kDeadLevel = -7000;    // a signal that stays below -70 dB ...
constexpr int kDeadFrames = 200;              // ... for two seconds: no microphone signal

struct Chain {
  FxObject* fx = nullptr;
  JumpBackObject* jumpBack = nullptr;
  RecognizerObject* recognizer = nullptr;
};

void setInPass(const Chain& chain, bool inPass) {
  if (chain.fx != nullptr) chain.fx->inPass = inPass;
  if (chain.jumpBack != nullptr) chain.jumpBack->inPass = inPass;
  if (chain.recognizer != nullptr) chain.recognizer->inPass = inPass;
}

Chain chainOf(const PassState& pass) {
  return Chain{handles().get<FxObject>(pass.fx), handles().get<JumpBackObject>(pass.jumpBack),
               handles().get<RecognizerObject>(pass.recognizer)};
}

void endPass(PassState& pass) {
  setInPass(chainOf(pass), false);
  pass.phase = Phase::Idle;
  pass.pending.clear();
  pass.history.clear();
  pass.utterance.clear();
  pass.events.clear();
  pass.stopWhenReported = false;
  pass.speculating = false;
  pass.earlyEndTried = false;
  pass.secondLook = PassState::Look::None;
  pass.awaitFirstLook = false;
  pass.held.clear();
  pass.endpointer.reset();
}

bool anyRuleActive(const PassState& pass) {
  return std::find(pass.activeRules.begin(), pass.activeRules.end(), true) != pass.activeRules.end();
}

// Only the rules active for this pass may be recognised, whatever the decoder says.
void keepActiveRules(const PassState& pass, std::vector<Hypothesis>* hypotheses) {
  std::erase_if(*hypotheses, [&](const Hypothesis& h) {
    return h.rule < 0 || static_cast<std::size_t>(h.rule) >= pass.activeRules.size() ||
           !pass.activeRules[static_cast<std::size_t>(h.rule)];
  });
}

// A plain rule reads as its words were written (their spacing kept, so that the text equals
// the phrase it came from); any other path as its words joined by single spaces.
std::string hypothesisText(const ContextData& context, const Hypothesis& h) {
  const auto rule = static_cast<std::size_t>(h.rule);
  if (h.rule >= 0 && rule < context.rulePlain.size() && context.rulePlain[rule])
    return context.ruleTexts[rule];
  std::string text;
  for (const int word : h.words) {
    if (word < 0 || static_cast<std::size_t>(word) >= context.graph.words.size()) continue;
    if (!text.empty()) text += ' ';
    text += context.graph.words[static_cast<std::size_t>(word)].text;
  }
  return text;
}

// The word margins in hundredths, kept within 32 bits whatever the decoder measured.
std::vector<std::int32_t> wordScoresOf(const Hypothesis& h) {
  std::vector<std::int32_t> scores;
  scores.reserve(h.wordMargins.size());
  for (const double margin : h.wordMargins)
    scores.push_back(static_cast<std::int32_t>(std::lround(std::clamp(margin * 100.0, -1e9, 1e9))));
  return scores;
}

ResultData resultFrom(const ContextData& context, const std::vector<Hypothesis>& hypotheses,
                      std::size_t maxEntries) {
  ResultData result;
  result.type =
      hypotheses.empty() || hypotheses.front().doubtful ? LHS_RESULT_DOUBTFUL : LHS_RESULT_RECOGNISED;
  for (const Hypothesis& h : hypotheses) {
    if (result.entries.size() >= maxEntries) break;
    result.entries.push_back(ResultEntry{widenLatin1(hypothesisText(context, h)),
                                         std::min<std::uint32_t>(h.confidence, 10000), wordScoresOf(h)});
  }
  return result;
}

ResultData scriptedResult() {
  const script::ScriptedResult scripted = script::popResult();
  ResultData result;
  result.type = scripted.type;
  for (const auto& entry : scripted.entries)
    result.entries.push_back(ResultEntry{widenLatin1(entry.text), entry.confidence, entry.wordScores});
  return result;
}

void setCondition(PassState& pass, FxObject& fx, std::int32_t condition, bool askForGain) {
  fx.condition = condition;
  if (askForGain && pass.gainRequests) pass.events.push_back(LHS_EVENT_GAIN_REQUEST);
  if (pass.abnormalReports) pass.events.push_back(LHS_EVENT_ABNORMAL);
}

// What the signal of the utterance just ended says about the microphone.
void judgeUtterance(PassState& pass, FxObject& fx) {
  std::size_t clipped = 0;
  for (const std::int16_t s : pass.utterance) {
    if (s >= kClipLevel || s <= -kClipLevel) ++clipped;
  }
  const Endpointer& ep = *pass.endpointer;
  if (clipped >= 10 && clipped * 1000 >= pass.utterance.size()) {
    setCondition(pass, fx, LHS_ABNORM_POOR_MICROPHONE, true);
  } else if (ep.speechPeakEnergy() < kTooSoftPeak) {
    setCondition(pass, fx, LHS_ABNORM_SIGNAL_TOO_SOFT, true);
  } else if (ep.speechMeanEnergy() - ep.noiseFloor() < kLowSnr) {
    setCondition(pass, fx, LHS_ABNORM_SNR_TOO_LOW, false);
  }
}

// The result of the whole pass: the hypotheses of the active rules, best first.
void reportResult(PassState& pass, const Chain& chain, std::vector<Hypothesis> hypotheses) {
  keepActiveRules(pass, &hypotheses);
  chain.recognizer->result = chain.recognizer->contextData != nullptr
                                 ? resultFrom(*chain.recognizer->contextData, hypotheses, pass.maxEntries)
                                 : ResultData{};
  chain.recognizer->hasResult = true;
  pass.events.push_back(LHS_EVENT_RESULT);
  pass.stopWhenReported = true;
}

// Whether the learner may still be saying more than the best entry of a sentence: the search
// stopped inside an answer (at a comma, say), or its words begin a longer active answer.
bool mayGoOn(const PassState& pass, const ContextData& context, const Hypothesis& best) {
  if (best.unfinished) return true;
  for (std::size_t r = 0; r < context.graph.rules.size() && r < pass.activeRules.size(); ++r) {
    if (pass.activeRules[r] && ruleContinuesWords(context.graph.rules[r], best.words)) return true;
  }
  return false;
}

// Whether a look's result ends the utterance before the full silence.
// - In a word list (or where every active rule is one word) the learner says one entry, and
//   either look decodes the same speech and edges: a trusted entry ends it, and a doubtful one
//   once the search ended at it. A trusted one is not held back where a phrase of the list
//   begins with it: in a list searched without silence, the search often finds a single word
//   that begins a phrase ("sí") unfinished.
// - In sentences, a trusted entry ends it unless the learner may still be saying more. A
//   doubtful one waits for the full silence: at a long comma pause, the second look of "Sí,
//   tengo una reserva" found "Todavía no" at confidence 0.
bool endsTheUtterance(const PassState& pass, const Chain& chain, const std::vector<Hypothesis>& hypotheses) {
  if (hypotheses.empty() || hypotheses.front().words.empty() || chain.recognizer->contextData == nullptr)
    return false;
  const Hypothesis& best = hypotheses.front();
  if (pass.wordList || pass.longestActiveRule <= 1) return !best.doubtful || !best.unfinished;
  return !best.doubtful && !mayGoOn(pass, *chain.recognizer->contextData, best);
}

void reportDecode(PassState& pass, const Chain& chain, std::vector<Hypothesis> hypotheses) {
  reportResult(pass, chain, std::move(hypotheses));
  pass.utterance.clear();
}

// A result before the full trailing silence: the utterance ends as that silence would end it.
void endEarly(PassState& pass, const Chain& chain, std::vector<Hypothesis> hypotheses) {
  pass.events.push_back(LHS_EVENT_TS_FX_DETECTED);
  judgeUtterance(pass, *chain.fx);
  reportDecode(pass, chain, std::move(hypotheses));
}

// The speech went on after a pause: what the looks decoded was half an utterance.
void dropLooks(PassState& pass, RecognizerObject& rec) {
  if ((pass.speculating || pass.earlyEndTried) && rec.earlyWorker != nullptr)
    rec.earlyWorker->cancelTentative();
  if (pass.secondLook != PassState::Look::None && rec.worker != nullptr) rec.worker->cancel();
  pass.speculating = false;
  pass.earlyEndTried = false;
  pass.secondLook = PassState::Look::None;
  pass.held.clear();
}

// The decode of the whole utterance once the first look has had its say: the second look's
// result when it has one, its decode when it runs, else (a trailing silence too short for a
// second look) a decode of the whole utterance.
void decodeWhole(PassState& pass, const Chain& chain) {
  RecognizerObject& rec = *chain.recognizer;
  if (pass.secondLook == PassState::Look::Held) {
    reportDecode(pass, chain, std::move(pass.held));
    return;
  }
  pass.phase = Phase::Decoding;
  if (pass.secondLook == PassState::Look::Running) return;
  rec.worker->submit(std::move(pass.utterance), pass.activeRules, pass.maxEntries);
  pass.utterance.clear();
}

void finishUtterance(PassState& pass, const Chain& chain, FrameEvent ended) {
  pass.events.push_back(ended == FrameEvent::SpeechEndedByFrontEnd ? LHS_EVENT_TS_FX_DETECTED
                                                                   : LHS_EVENT_TS_REC_DETECTED);
  judgeUtterance(pass, *chain.fx);
  RecognizerObject& rec = *chain.recognizer;
  if (!pass.recognizerEnabled) {
    pass.stopWhenReported = true;
    return;
  }
  if (!anyRuleActive(pass) || rec.worker == nullptr || rec.contextData == nullptr) {
    dropLooks(pass, rec);
    rec.result = ResultData{};
    rec.hasResult = true;
    pass.events.push_back(LHS_EVENT_RESULT);
    pass.stopWhenReported = true;
    return;
  }
  // A first look still running has its say first, as it would on a machine less busy: the
  // verdict does not depend on how fast the decoders were.
  if (pass.speculating) {
    pass.phase = Phase::Decoding;
    pass.awaitFirstLook = true;
    return;
  }
  decodeWhole(pass, chain);
}

// What the first look decodes: the utterance so far, with its last kFirstLookPadMs (quiet,
// since the front end has heard kEarlyEndMs of quiet) once more after it. The decode of the
// whole keeps 200 ms of silence after the speech (decodedSpan), and the speech's soft end
// often lies some 50 ms after the front end's last loud frame: without the stand-in for the
// quiet still to come, the first look of "Media docena de huevos" scored 3116 where the whole
// scored 9527; with it, 8865.
std::vector<std::int16_t> firstLookSamples(const PassState& pass) {
  std::vector<std::int16_t> samples = pass.utterance;
  const std::size_t pad = std::min(samples.size(), static_cast<std::size_t>(pass.frameSamples) *
                                                       static_cast<std::size_t>(kFirstLookPadMs / kFrameMs));
  samples.insert(samples.end(), pass.utterance.end() - static_cast<std::ptrdiff_t>(pad),
                 pass.utterance.end());
  return samples;
}

// Starts the looks once the speech has been quiet long enough, and drops them when the
// learner speaks on.
void considerEarlyEnd(PassState& pass, const Chain& chain) {
  RecognizerObject& rec = *chain.recognizer;
  const int quiet = pass.endpointer->quietMs();
  if (quiet == 0) {
    dropLooks(pass, rec);
    return;
  }
  if (!anyRuleActive(pass) || rec.contextData == nullptr) return;
  if (pass.earlyEnd && !pass.speculating && !pass.earlyEndTried && quiet >= kEarlyEndMs) {
    rec.earlyWorker->submit(firstLookSamples(pass), pass.activeRules, pass.maxEntries);
    pass.speculating = true;
  }
  if (pass.secondLookAllowed && pass.secondLook == PassState::Look::None && quiet >= kSecondLookMs) {
    rec.worker->submit(pass.utterance, pass.activeRules, pass.maxEntries);
    pass.secondLook = PassState::Look::Running;
  }
}

// The first look is done: it ends the utterance, or leaves it to the second look and the full
// silence.
void takeFirstLook(PassState& pass, const Chain& chain, std::vector<Hypothesis> hypotheses) {
  pass.speculating = false;
  keepActiveRules(pass, &hypotheses);
  if (!endsTheUtterance(pass, chain, hypotheses)) {
    pass.earlyEndTried = true;
    // A second look that came back first and was waiting for this one.
    if (pass.secondLook == PassState::Look::Held && endsTheUtterance(pass, chain, pass.held)) {
      pass.secondLook = PassState::Look::None;
      endEarly(pass, chain, std::move(pass.held));
    }
    return;
  }
  if (pass.secondLook == PassState::Look::Running) chain.recognizer->worker->cancel();
  pass.secondLook = PassState::Look::None;
  endEarly(pass, chain, std::move(hypotheses));
}

// The second look is done: it ends the utterance as the first would; anything else is held
// for the full trailing silence, unless the learner speaks on.
void takeSecondLook(PassState& pass, const Chain& chain, std::vector<Hypothesis> hypotheses) {
  keepActiveRules(pass, &hypotheses);
  // While the first look runs, it has its say first (as on a machine less busy).
  if (!pass.speculating && endsTheUtterance(pass, chain, hypotheses)) {
    pass.secondLook = PassState::Look::None;
    endEarly(pass, chain, std::move(hypotheses));
    return;
  }
  pass.secondLook = PassState::Look::Held;
  pass.held = std::move(hypotheses);
}

void processFrame(PassState& pass, const Chain& chain, const std::int16_t* frame) {
  const FrameEvent event = pass.endpointer->processFrame(frame, pass.frameSamples);
  chain.fx->energy = pass.endpointer->lastEnergy();
  pass.history.insert(pass.history.end(), frame, frame + pass.frameSamples);
  while (pass.history.size() > pass.historyCapacity) pass.history.pop_front();

  if (pass.phase == Phase::Listening) {
    pass.lowSignalFrames = pass.endpointer->lastEnergy() <= kDeadLevel ? pass.lowSignalFrames + 1 : 0;
    if (pass.lowSignalFrames >= kDeadFrames && !pass.lowSignalReported) {
      pass.lowSignalReported = true;
      setCondition(pass, *chain.fx, LHS_ABNORM_SIGNAL_TOO_LOW, true);
    }
    if (event == FrameEvent::SpeechStarted) {
      const auto framesOfSpeech =
          static_cast<std::size_t>(pass.endpointer->frameCount() - pass.endpointer->speechStartFrame());
      const std::size_t wanted =
          framesOfSpeech * static_cast<std::size_t>(pass.frameSamples) + pass.leadInSamples;
      const std::size_t take = std::min(wanted, pass.history.size());
      pass.utterance.assign(pass.history.end() - static_cast<std::ptrdiff_t>(take), pass.history.end());
      pass.phase = Phase::Speech;
      pass.events.push_back(LHS_EVENT_SPEECH_DETECTED);
    }
    return;
  }
  if (pass.phase == Phase::Speech) {
    if (pass.utterance.size() < pass.maxUtteranceSamples) {
      pass.utterance.insert(pass.utterance.end(), frame, frame + pass.frameSamples);
    }
    if (event == FrameEvent::SpeechEndedByFrontEnd || event == FrameEvent::SpeechEndedByTimeout) {
      finishUtterance(pass, chain, event);
    } else {
      considerEarlyEnd(pass, chain);
    }
  }
}

// Frames of the pending audio, for the energy reading only.
void measureOnly(PassState& pass, FxObject& fx) {
  const auto frame = static_cast<std::size_t>(pass.frameSamples);
  for (std::size_t at = 0; at + frame <= pass.pending.size(); at += frame) {
    fx.energy = frameEnergy(pass.pending.data() + at, pass.frameSamples);
  }
  pass.pending.clear();
}

LhsStatus advanceScripted(PassState& pass, const Chain& chain, std::uint32_t* events, std::int32_t* stopped,
                          std::int32_t* needData) {
  measureOnly(pass, *chain.fx);
  script::AdvanceStep step;
  if (!script::popStep(&step)) {
    *needData = 1;
    return LHS_OK;
  }
  *events = step.events;
  *stopped = step.stopped;
  *needData = step.needData;
  if ((step.events & LHS_EVENT_RESULT) != 0) {
    chain.recognizer->result = scriptedResult();
    chain.recognizer->hasResult = true;
  }
  if (step.stopped != 0) endPass(pass);
  return LHS_OK;
}

enum class Waited { Done, NotYet, Return };

// Waits, with the engine unlocked, at most `milliseconds` for the recogniser's decode. The
// pass may have been broken or restarted, or an object of its chain closed, meanwhile: then
// Return, with the step's status and `stopped` set. Otherwise *pass and *chain are looked up
// again.
Waited waitForWorker(EngineLock& lock, LhsHandle sourceHandle, bool early, int milliseconds, PassState** pass,
                     Chain* chain, std::vector<Hypothesis>* hypotheses, LhsStatus* status,
                     std::int32_t* stopped) {
  const std::shared_ptr<DecodeWorker> worker =
      early ? chain->recognizer->earlyWorker : chain->recognizer->worker;
  const std::uint64_t number = (*pass)->number;
  const Phase phase = (*pass)->phase;
  lock.unlock();
  const bool done = worker->collect(milliseconds, hypotheses);
  lock.lock();
  auto* source = handles().get<AudioSourceObject>(sourceHandle);
  if (source == nullptr) {
    *status = fail(LHS_E_INVALID_HANDLE, "the audio source was closed during the step");
    return Waited::Return;
  }
  *pass = &source->pass;
  if ((*pass)->phase != phase || (*pass)->number != number) {
    *stopped = (*pass)->phase == Phase::Idle ? 1 : 0;
    *status = LHS_OK;
    return Waited::Return;
  }
  *chain = chainOf(**pass);
  if (chain->fx == nullptr || chain->jumpBack == nullptr || chain->recognizer == nullptr) {
    endPass(**pass);
    *status = outOfOrder("an object of the recogniser chain was closed during the pass");
    return Waited::Return;
  }
  return done ? Waited::Done : Waited::NotYet;
}

}  // namespace

LhsStatus startPass(AudioSourceObject* source) {
  PassState& pass = source->pass;
  if (pass.phase != Phase::Idle) return outOfOrder("a pass is running already");
  if (!source->link.linked) return outOfOrder("the audio source has no feature extraction linked");
  auto* fx = handles().get<FxObject>(source->link.consumer);
  if (fx == nullptr) return outOfOrder("the feature extraction linked to the audio source was closed");
  if (!fx->link.linked) return outOfOrder("the feature extraction has no jump-back buffer linked");
  auto* jumpBack = handles().get<JumpBackObject>(fx->link.consumer);
  if (jumpBack == nullptr)
    return outOfOrder("the jump-back buffer linked to the feature extraction was closed");
  if (!jumpBack->link.linked) return outOfOrder("the jump-back buffer has no recogniser linked");
  auto* rec = handles().get<RecognizerObject>(jumpBack->link.consumer);
  if (rec == nullptr) return outOfOrder("the recogniser linked to the jump-back buffer was closed");
  if (!rec->loaded) return outOfOrder("the recogniser has no context loaded");
  LhsStatus status = LHS_OK;
  const InstanceObject* instance = instanceOf(*source, &status);
  if (instance == nullptr) return status;

  const std::uint64_t previous = pass.number;
  pass = PassState{};
  pass.number = previous + 1;
  pass.scripted = instance->descriptor.backend == Backend::Scripted;
  pass.fx = source->link.consumer;
  pass.jumpBack = fx->link.consumer;
  pass.recognizer = jumpBack->link.consumer;
  const int rate = instance->descriptor.sampleRate;
  pass.frameSamples = rate / 100;
  EndpointerSettings settings;
  settings.enabled = fx->params.enabled;
  settings.endpointing = fx->params.endpointing;
  settings.sensitivity = fx->params.sensitivity;
  settings.absoluteThreshold = fx->params.absoluteThreshold;
  settings.minSpeechMs = fx->params.minSpeechMs;
  settings.trailingSilenceMs = fx->params.trailingSilenceMs;
  settings.recognizerTimeoutMs = rec->params.timeoutMs;
  pass.endpointer = std::make_unique<Endpointer>(settings);
  const auto msToSamples = [rate](int ms) {
    return static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
  };
  pass.leadInSamples = msToSamples(jumpBack->leadInMs);
  // Room for the lead-in and for a start of speech whose loud frames are spread out by dips.
  pass.historyCapacity = pass.leadInSamples + msToSamples(10 * fx->params.minSpeechMs + 1000);
  pass.maxUtteranceSamples = msToSamples(settings.maxUtteranceMs) + pass.leadInSamples;
  pass.activeRules = rec->activation;
  pass.maxEntries = static_cast<std::size_t>(rec->params.nbest);
  pass.recognizerEnabled = rec->params.enabled;
  pass.gainRequests = fx->params.gainRequests;
  pass.abnormalReports = fx->params.abnormalReports;
  pass.longestActiveRule = 0;
  for (std::size_t r = 0; rec->contextData != nullptr && r < pass.activeRules.size(); ++r) {
    if (!pass.activeRules[r] || r >= rec->contextData->ruleWords.size()) continue;
    const int words = rec->contextData->ruleWords[r];
    pass.longestActiveRule =
        words < 0 ? std::numeric_limits<int>::max() : std::max(pass.longestActiveRule, words);
  }
  pass.wordList = rec->contextData != nullptr && isWordList(rec->contextData->graph, pass.activeRules);
  pass.secondLookAllowed = !pass.scripted && settings.enabled && settings.endpointing &&
                           pass.recognizerEnabled && settings.trailingSilenceMs > kSecondLookMs &&
                           rec->worker != nullptr;
  pass.earlyEnd = !pass.scripted && settings.enabled && settings.endpointing && pass.recognizerEnabled &&
                  settings.trailingSilenceMs > kEarlyEndMs && rec->earlyWorker != nullptr &&
                  rec->earlyWorker->readyFor(rec->contextData.get());
  pass.phase = Phase::Listening;
  fx->condition = LHS_ABNORM_NONE;
  rec->hasResult = false;
  if (rec->worker != nullptr) rec->worker->cancel();
  if (rec->earlyWorker != nullptr) rec->earlyWorker->cancel();
  setInPass(Chain{fx, jumpBack, rec}, true);
  return LHS_OK;
}

void breakPass(AudioSourceObject* source) {
  PassState& pass = source->pass;
  if (pass.phase == Phase::Idle) return;
  if (auto* rec = handles().get<RecognizerObject>(pass.recognizer); rec != nullptr) {
    if (rec->worker != nullptr) rec->worker->cancel();
    if (rec->earlyWorker != nullptr) rec->earlyWorker->cancel();
  }
  endPass(pass);
}

LhsStatus advancePass(EngineLock& lock, LhsHandle sourceHandle, std::uint32_t* events, std::int32_t* stopped,
                      std::int32_t* needData) {
  *events = 0;
  *stopped = 0;
  *needData = 0;
  LhsStatus status = LHS_OK;
  auto* source = lookUp<AudioSourceObject>(sourceHandle, "audio source", &status);
  if (source == nullptr) return status;
  PassState* pass = &source->pass;
  if (pass->phase == Phase::Idle)
    return outOfOrder("no pass is running; start one with lhs_asrAudioSourceStart");
  Chain chain = chainOf(*pass);
  if (chain.fx == nullptr || chain.jumpBack == nullptr || chain.recognizer == nullptr) {
    endPass(*pass);
    return outOfOrder("an object of the recogniser chain was closed during the pass");
  }
  if (pass->scripted) return advanceScripted(*pass, chain, events, stopped, needData);

  const auto frame = static_cast<std::size_t>(pass->frameSamples);
  for (;;) {
    if (!pass->events.empty()) {
      *events = pass->events.front();
      pass->events.pop_front();
      if (pass->events.empty() && pass->stopWhenReported) {
        *stopped = 1;
        endPass(*pass);
      }
      return LHS_OK;
    }
    if (pass->stopWhenReported) {
      *stopped = 1;
      endPass(*pass);
      return LHS_OK;
    }
    if (pass->phase == Phase::Decoding) {
      // The pass is over for the audio: what comes now only moves the energy reading.
      measureOnly(*pass, *chain.fx);
      std::vector<Hypothesis> hypotheses;
      const bool firstLook = pass->awaitFirstLook;
      const Waited waited = waitForWorker(lock, sourceHandle, firstLook, kDecodeWaitMs, &pass, &chain,
                                          &hypotheses, &status, stopped);
      if (waited == Waited::Return) return status;
      if (waited == Waited::NotYet) {
        *needData = 1;
        return LHS_OK;
      }
      if (firstLook) {
        pass->awaitFirstLook = false;
        pass->speculating = false;
        keepActiveRules(*pass, &hypotheses);
        if (endsTheUtterance(*pass, chain, hypotheses)) {
          if (pass->secondLook == PassState::Look::Running) chain.recognizer->worker->cancel();
          pass->secondLook = PassState::Look::None;
          reportDecode(*pass, chain, std::move(hypotheses));
        } else {
          decodeWhole(*pass, chain);
        }
        continue;
      }
      pass->secondLook = PassState::Look::None;
      reportDecode(*pass, chain, std::move(hypotheses));
      continue;
    }
    std::size_t at = 0;
    while (pass->events.empty() && pass->phase != Phase::Decoding && !pass->stopWhenReported &&
           at + frame <= pass->pending.size()) {
      processFrame(*pass, chain, pass->pending.data() + at);
      at += frame;
    }
    pass->pending.erase(pass->pending.begin(), pass->pending.begin() + static_cast<std::ptrdiff_t>(at));
    const bool secondLookRuns = pass->secondLook == PassState::Look::Running;
    if (pass->events.empty() && pass->phase == Phase::Speech && (pass->speculating || secondLookRuns)) {
      // The audio is used up while a look runs: wait a little for it rather than a whole step
      // of audio.
      const bool firstLook = pass->speculating;
      std::vector<Hypothesis> hypotheses;
      const Waited waited = waitForWorker(lock, sourceHandle, firstLook, kEarlyEndWaitMs, &pass, &chain,
                                          &hypotheses, &status, stopped);
      if (waited == Waited::Return) return status;
      if (waited == Waited::Done && firstLook && pass->speculating) {
        takeFirstLook(*pass, chain, std::move(hypotheses));
      } else if (waited == Waited::Done && !firstLook && pass->secondLook == PassState::Look::Running) {
        takeSecondLook(*pass, chain, std::move(hypotheses));
      }
      if (!pass->events.empty()) continue;
    }
    if (pass->events.empty() && pass->phase != Phase::Decoding && !pass->stopWhenReported) {
      *needData = 1;
      return LHS_OK;
    }
  }
}

}  // namespace kiv::engine
