// Any bytes as a sequence of lhs_ calls on the scripted engine, with handles picked from
// those made so far, closed ones, made-up ones and null out-parameters: no sequence may crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lhs/kiv_engine_script.h"
#include "lhs/lhs_engine.h"

namespace {

// Hands out the fuzz input byte by byte. It borrows the data, which must outlive it.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  // Past the end this gives 0 without advancing, so a call begun on the last byte still gets all
  // its arguments.
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Builds the grammar as UTF-16 little-endian by putting a zero byte after each character ('h'
// becomes 68 00), which works because the text is plain ASCII. The second phrase has a label but
// an empty body, so a rule without words is compiled too.
const std::string kGrammar = [] {
  const std::string text =
      "#BNF+EM V1.0;\n!start <phrase 1> <phrase 2>;\n<phrase 1>: !label(\"M\", \"m-1\") hola [amigo];\n"
      "<phrase 2>: !label(\"M\", \"m-2\") ;\n";
  std::string bytes;
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // The seeds keep the pool from being empty, which the modulo in pick relies on. Entries are
  // never removed, so handles stay available after they are closed.
  std::vector<LhsHandle> pool = {LhsHandle{0, 0}, LhsHandle{0x01000001u, 1}, LhsHandle{0xFFFFFFFFu, 7}};
  const auto pick = [&]() { return pool[in.byte() % pool.size()]; };
  // Gives a null out-parameter when the low three bits of the byte are zero, one value in eight,
  // and so also whenever the input has run out.
  const auto out = [&](LhsHandle* slot) -> LhsHandle* { return (in.byte() & 7) == 0 ? nullptr : slot; };
  const std::string descriptor = "backend = scripted\n";
  std::vector<std::int16_t> audio(1600, 1000);
  while (in.more()) {
    LhsHandle made{0, 0};
    // The handle is picked before the call is chosen and without regard to its kind, so a call may
    // well get a handle of the wrong type. This pick also uses up at least one byte a round, which
    // makes the loop end.
    LhsHandle h = pick();
    switch (in.byte() % 24) {
      case 0:
        lhs_Initialize(nullptr, descriptor.data(), static_cast<uint32_t>(descriptor.size()), out(&made));
        break;
      case 1:
        lhs_UnInitialize(out(&h));
        break;
      case 2:
        lhs_asrCreateG2P(h, out(&made));
        break;
      case 3:
        lhs_asrCreateLex(h, out(&made));
        break;
      case 4:
        lhs_asrLexSetG2P(h, pick());
        break;
      case 5:
        // Cuts 0 to 3 bytes off the end; an odd cut leaves half a UTF-16 unit.
        lhs_asrCreateGrmFromText(h, pick(), kGrammar.data(),
                                 static_cast<uint32_t>(kGrammar.size() - in.byte() % 4), nullptr, 0, nullptr,
                                 out(&made));
        break;
      case 6: {
        LhsHandle grammars[2] = {pick(), pick()};
        // The count is 0, 1 or 2, so it covers the empty list and never exceeds the array.
        lhs_asrCreateCtxFromGrammarHandles(h, grammars, in.byte() % 3, nullptr, 0, nullptr, out(&made));
        break;
      }
      case 7:
        lhs_asrCreateAudioSource(h, out(&made));
        break;
      case 8:
        lhs_asrCreateFx(h, out(&made));
        break;
      case 9:
        lhs_asrCreateJumpBackBuf(h, out(&made));
        break;
      case 10:
        lhs_asrCreateRec(h, out(&made));
        break;
      case 11:
        lhs_asrAudioSourceSetConsumer(h, pick());
        // These links pick handles of their own instead of using h, so the audio chain can be
        // joined in odd orders, across instances or to itself.
        lhs_asrFxSetJumpbackConsumer(pick(), pick());
        lhs_asrJumpBackBufSetConsumer(pick(), pick());
        break;
      case 12:
        lhs_asrRecLoadContext(h, pick(), 1, 0, 0);
        break;
      case 13: {
        LhsChar** labels = nullptr;
        uint32_t count = 0;
        // The labels are read only after success with a count above zero. The list holds the
        // pointers from labels, not copies of the texts, so the labels are freed only after the
        // activation call.
        if (lhs_asrCtxGetLabels(h, &labels, &count) == LHS_OK && count > 0) {
          std::vector<LhsLabel> list;
          for (uint32_t i = 0; i < count; ++i) list.push_back(LhsLabel{in.byte() % 2, labels[i]});
          lhs_asrCtxActivateLabels(h, pick(), list.data(), count);
          lhs_asrCtxFreeLabels(h, labels);
        }
        break;
      }
      case 14: {
        // The first parameter has an id of 0 to 11 and a value from -5000 (byte 0) to 5200 (byte
        // 255), so negative values occur as well. A count of 0 passes an empty list.
        const LhsParam params[2] = {{in.byte() % 12, static_cast<int32_t>(in.byte()) * 40 - 5000}, {6, 300}};
        lhs_asrFxSetParamList(h, params, in.byte() % 3);
        lhs_asrRecSetParamList(pick(), params, in.byte() % 3);
        break;
      }
      case 15:
        lhs_asrAudioSourceStart(h);
        break;
      case 16:
        lhs_asrAudioSourceSupplyData(h, audio.data(), static_cast<uint32_t>(in.byte()) * 13);
        break;
      case 17: {
        // The scripted step is pushed before the advance that may use it, whether or not h is a
        // handle the advance accepts.
        kivEngineScriptPushAdvance(in.byte() % 64, in.byte() % 2, in.byte() % 2);
        uint32_t events = 0;
        int32_t stopped = 0;
        int32_t needData = 0;
        lhs_asrAudioSourceAdvance(h, &events, &stopped, &needData);
        break;
      }
      case 18:
        lhs_asrAudioSourceBreak(h);
        break;
      case 19: {
        const char* texts[] = {"hola amigo"};
        const uint32_t confidences[] = {5000};
        kivEngineScriptPushResult(0, 1, texts, confidences);
        lhs_asrRecCreateResult(h, out(&made));
        break;
      }
      case 20: {
        uint32_t confidence = 0;
        // The announced length is 0 to 15, always under the 16 units of the buffer. A null buffer
        // goes with whatever length was drawn.
        uint32_t length = in.byte() % 16;
        LhsChar buffer[16];
        lhs_asrResGetString(h, in.byte() % 3, &confidence, (in.byte() & 1) != 0 ? buffer : nullptr, &length);
        int32_t scores[4];
        uint32_t count = in.byte() % 6;
        lhs_asrResGetWordScores(h, in.byte() % 3, (in.byte() & 1) != 0 ? scores : nullptr, &count);
        break;
      }
      case 21: {
        int32_t value = 0;
        lhs_asrFxGetEnergyLevel(h, &value);
        lhs_asrFxGetAbnormCondition(h, &value);
        break;
      }
      case 22:
        lhs_asrRecUnloadContext(h);
        lhs_asrAudioSourceReleaseConsumer(pick());
        lhs_asrFxReleaseJumpbackConsumer(pick());
        lhs_asrJumpBackBufReleaseConsumer(pick());
        break;
      // Only remainder 23 arrives here. The kind of close is drawn apart from the victim, so the
      // two need not match. The victim is a copy, so the pool keeps the old value and later rounds
      // can use or close it again.
      default: {
        LhsHandle victim = pick();
        switch (in.byte() % 9) {
          case 0:
            lhs_asrRecClose(&victim);
            break;
          case 1:
            lhs_asrFxClose(&victim);
            break;
          case 2:
            lhs_asrJumpBackBufClose(&victim);
            break;
          case 3:
            lhs_asrAudioSourceClose(&victim);
            break;
          case 4:
            lhs_asrCtxClose(&victim);
            break;
          case 5:
            lhs_asrGrmClose(&victim);
            break;
          case 6:
            lhs_asrLexClose(&victim);
            break;
          case 7:
            lhs_asrG2PClose(&victim);
            break;
          default:
            lhs_asrResClose(&victim);
            break;
        }
        break;
      }
    }
    // made starts each round at zero, so a nonzero word0 means that a call handed back a handle.
    // The cap of 64 keeps each entry within reach of the single byte that pick reads.
    if (made.word0 != 0 && pool.size() < 64) pool.push_back(made);
  }
  // Close every instance made, so that one input leaves nothing for the next.
  for (LhsHandle& h : pool) lhs_UnInitialize(&h);
  // Script entries are pushed without a handle, so ones that no call used could outlast the
  // instances; they are cleared separately.
  kivEngineScriptReset();
  return 0;
}
