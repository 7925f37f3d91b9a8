// The engine's pass against its baselines: the front end over a second of audio against
// copying that second, and the hand-over of an utterance to the decoding thread against a
// decode called directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "decode_worker.h"
#include "endpointer.h"
#include "lhs/lhs_engine.h"
#include "recogniser_backend.h"

namespace {

using kiv::engine::Hypothesis;

// Stands in for a real recogniser: it ignores the audio and the active rules and returns one fixed
// hypothesis at once, so that the timings show the cost of the code around a decode and not of the
// decoding itself.
class InstantDecoder : public kiv::engine::UtteranceDecoder {
 public:
  bool load(const kiv::engine::ContextGraph&, std::string*) override { return true; }
  void setActiveRules(const std::vector<bool>&) override {}
  std::vector<Hypothesis> decode(const std::int16_t*, std::size_t, std::size_t) override {
    Hypothesis h;
    h.rule = 0;
    h.words = {0};
    h.confidence = 9000;
    return {h};
  }
};

// Two seconds at 16 kHz, 32000 samples: silence up to sample 8000 (0.5 s), a 440 Hz tone of
// amplitude 3000 for 11200 samples (0.7 s, up to sample 19200), then 0.8 s of silence so that an
// end of speech can be found.
std::vector<std::int16_t> answer() {
  std::vector<std::int16_t> s(16000 * 2, 0);
  for (std::size_t i = 8000; i < 8000 + 11200; ++i) {
    s[i] =
        static_cast<std::int16_t>(3000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 16000.0));
  }
  return s;
}

// Puts a zero byte after each character, giving little-endian UTF-16. This holds for ASCII text
// like the grammar below; a multi-byte UTF-8 character would come out as several wrong ones.
std::string utf16(const std::string& text) {
  std::string bytes;
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

struct Chain {
  LhsHandle instance{}, context{}, source{}, fx{}, jumpBack{}, rec{}, grammar{};
  Chain() {
    // Set before the instance and the recogniser are created, so that the decoder is already
    // replaced when the engine asks for one.
    kiv::engine::setDecoderFactory(
        [](const kiv::engine::DecoderSettings&, std::string*) { return std::make_unique<InstantDecoder>(); });
    const std::string descriptor = "backend = pocketsphinx\n";
    lhs_Initialize(nullptr, descriptor.data(), static_cast<uint32_t>(descriptor.size()), &instance);
    LhsHandle g2p{}, lex{};
    lhs_asrCreateG2P(instance, &g2p);
    lhs_asrCreateLex(instance, &lex);
    lhs_asrLexSetG2P(lex, g2p);
    const std::string text = utf16("#BNF+EM V1.0;\n!start <phrase 1>;\n<phrase 1>: !label(\"a\") hola;\n");
    lhs_asrCreateGrmFromText(instance, lex, text.data(), static_cast<uint32_t>(text.size()), nullptr, 0,
                             nullptr, &grammar);
    lhs_asrCreateCtxFromGrammarHandles(instance, &grammar, 1, nullptr, 0, nullptr, &context);
    lhs_asrCreateAudioSource(instance, &source);
    lhs_asrCreateFx(instance, &fx);
    lhs_asrCreateJumpBackBuf(instance, &jumpBack);
    lhs_asrCreateRec(instance, &rec);
    // Audio runs from the source through the front end and the jump-back buffer to the recogniser.
    lhs_asrAudioSourceSetConsumer(source, fx);
    lhs_asrFxSetJumpbackConsumer(fx, jumpBack);
    lhs_asrJumpBackBufSetConsumer(jumpBack, rec);
    lhs_asrRecLoadContext(rec, context, 1, 0, 0);
    // The label matches !label("a") in the grammar text, with a terminating zero.
    LhsChar label[] = {'a', 0};
    const LhsLabel labels[] = {{0, label}};
    lhs_asrCtxActivateLabels(context, rec, labels, 1);
  }
  ~Chain() { lhs_UnInitialize(&instance); }
};

// Baseline: copying the audio is the least a pass must do with it.
void BM_CopyOneSecond(benchmark::State& state) {
  const std::vector<std::int16_t> audio = answer();
  std::vector<std::int16_t> copy(16000);
  for (auto _ : state) {
    // Ten blocks of 1600 samples, 3200 bytes each, make up the 16000 samples.
    for (std::size_t at = 0; at < 16000; at += 1600) std::memcpy(copy.data() + at, audio.data() + at, 3200);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyOneSecond);

// The front end's measure of one second of audio (100 frames).
void BM_EndpointOneSecond(benchmark::State& state) {
  const std::vector<std::int16_t> audio = answer();
  for (auto _ : state) {
    // A new endpointer for each second, so that no state from the last iteration changes the work
    // measured.
    kiv::engine::Endpointer ep{kiv::engine::EndpointerSettings{}};
    for (std::size_t at = 0; at < 16000; at += 160)
      benchmark::DoNotOptimize(ep.processFrame(audio.data() + at, 160));
  }
}
BENCHMARK(BM_EndpointOneSecond);

// A whole pass through the lhs_ calls: two seconds with an answer, until its result.
void BM_PassOfTwoSeconds(benchmark::State& state) {
  // Built once outside the loop, so the set-up is not timed.
  Chain chain;
  const std::vector<std::int16_t> audio = answer();
  for (auto _ : state) {
    lhs_asrAudioSourceStart(chain.source);
    int32_t stopped = 0;
    // 1599 samples are nine 160-sample frames and 159 over, so blocks do not end on frame
    // boundaries. The last block is cut to the 20 samples left after 20 full ones.
    for (std::size_t at = 0; at < audio.size() && stopped == 0; at += 1599) {
      const std::size_t n = std::min<std::size_t>(1599, audio.size() - at);
      lhs_asrAudioSourceSupplyData(chain.source, audio.data() + at, static_cast<uint32_t>(n * 2));
      uint32_t events = 0;
      int32_t needData = 0;
      // One block can take several steps: advance until the chain asks for more audio or stops.
      while (stopped == 0 && needData == 0)
        lhs_asrAudioSourceAdvance(chain.source, &events, &stopped, &needData);
    }
    // Ends the pass, whether it stopped by itself or ran out of audio, before the next iteration
    // starts the source again.
    lhs_asrAudioSourceBreak(chain.source);
  }
}
BENCHMARK(BM_PassOfTwoSeconds)->Unit(benchmark::kMicrosecond);

// Baseline for the hand-over: the decode called directly.
void BM_DecodeDirectly(benchmark::State& state) {
  InstantDecoder decoder;
  const std::vector<std::int16_t> audio = answer();
  for (auto _ : state) benchmark::DoNotOptimize(decoder.decode(audio.data(), 16000, 5));
}
BENCHMARK(BM_DecodeDirectly)->Unit(benchmark::kMicrosecond);

// The same decode through the recogniser's thread: submit, then collect.
void BM_DecodeThroughTheWorker(benchmark::State& state) {
  kiv::engine::DecodeWorker worker(std::make_unique<InstantDecoder>());
  const std::vector<std::int16_t> audio = answer();
  std::vector<Hypothesis> found;
  for (auto _ : state) {
    // The samples are copied into a new vector on each submit, so this copy is part of the
    // measured hand-over; the direct decode only passes a pointer.
    worker.submit(std::vector<std::int16_t>(audio.begin(), audio.begin() + 16000), {true}, 5);
    // A false return means no result yet, so collecting is repeated until the one submitted
    // utterance is back; submissions never overlap.
    while (!worker.collect(80, &found)) {
    }
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_DecodeThroughTheWorker)->Unit(benchmark::kMicrosecond);

}  // namespace
