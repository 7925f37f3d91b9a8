/*
 * Builds grammar texts, drives a whole recognition session through the lhs_ calls and turns wide
 * results back into narrow strings for comparison. A test opens a Session with a descriptor and a
 * grammar text, may activate some of its labels, reads results from its recognizer and closes it.
 * The handles in the Session are the shared state: open fills them, and the other methods need
 * them valid. Setup stops at the first failed call, while teardown and reading record a failure
 * and go on.
 */
#include "engine_test_support.h"

namespace kiv::test {

// Each ISO 8859-1 byte equals its code point, so a zero high byte completes the unit: F3 becomes
// F3 00. No terminator is added.
std::string utf16Bytes(const std::string& latin1) {
  std::string bytes;
  for (const char c : latin1) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

std::string statusText(LhsStatus status) {
  const LhsChar* text = lhs_asrErrGetString(status);
  std::string narrow;
  // A null text gives an empty string. The cast keeps the low byte, so only characters up to
  // U+00FF survive.
  for (std::size_t i = 0; text != nullptr && text[i] != 0; ++i) narrow.push_back(static_cast<char>(text[i]));
  return narrow;
}

// For Maria with the pair (maria-u1, hola) the start line names <phrase 1>, and the rule reads
// <phrase 1>: !label("Maria", "maria-u1") hola; with numbers counting from 1. Nothing is escaped,
// so a quote in a label or a semicolon in the words changes the grammar.
std::string dialogGrammar(const std::string& character,
                          const std::vector<std::pair<std::string, std::string>>& phrases) {
  std::string text =
      "#BNF+EM V1.0;\n\n!grammar \"" + character + "\";\n!language \"American English\";\n\n!start";
  for (std::size_t n = 1; n <= phrases.size(); ++n) text += " <phrase " + std::to_string(n) + ">";
  text += ";\n\n";
  for (std::size_t n = 1; n <= phrases.size(); ++n) {
    text += "<phrase " + std::to_string(n) + ">: !label(\"" + character + "\", \"" + phrases[n - 1].first +
            "\") " + phrases[n - 1].second + ";\n";
  }
  return text;
}

const char* scriptedDescriptor() { return "backend = scripted\n"; }

// ASSERT needs a void function and leaves only this one: after a failure the calling test runs on,
// with the later handles still zero.
void Session::open(const std::string& descriptor, const std::string& grammarText) {
  ASSERT_EQ(lhs_Initialize(nullptr, descriptor.data(), static_cast<uint32_t>(descriptor.size()), &instance),
            LHS_OK);
  LhsHandle g2p{0, 0};
  LhsHandle lexicon{0, 0};
  ASSERT_EQ(lhs_asrCreateG2P(instance, &g2p), LHS_OK);
  ASSERT_EQ(lhs_asrCreateLex(instance, &lexicon), LHS_OK);
  // Joined before the compile call, which receives only the lexicon and no G2P of its own.
  ASSERT_EQ(lhs_asrLexSetG2P(lexicon, g2p), LHS_OK);
  const std::string bytes = utf16Bytes(grammarText);
  const LhsStatus compiled = lhs_asrCreateGrmFromText(
      instance, lexicon, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr, 0, nullptr, &grammar);
  ASSERT_EQ(compiled, LHS_OK) << statusText(compiled);
  // Both are needed for compiling only. They are separated and closed here, so the rest of the
  // session must work without them.
  ASSERT_EQ(lhs_asrLexClearG2P(lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrLexClose(&lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrG2PClose(&g2p), LHS_OK);
  ASSERT_EQ(lhs_asrCreateCtxFromGrammarHandles(instance, &grammar, 1, nullptr, 0, nullptr, &context), LHS_OK);
  ASSERT_EQ(lhs_asrCreateAudioSource(instance, &audioSource), LHS_OK);
  ASSERT_EQ(lhs_asrCreateFx(instance, &fx), LHS_OK);
  ASSERT_EQ(lhs_asrCreateJumpBackBuf(instance, &jumpBack), LHS_OK);
  ASSERT_EQ(lhs_asrCreateRec(instance, &recognizer), LHS_OK);
  // Audio flows from source to front end to jump-back buffer to recognizer, and each link names
  // the next consumer. The context is loaded once the chain stands.
  ASSERT_EQ(lhs_asrAudioSourceSetConsumer(audioSource, fx), LHS_OK);
  ASSERT_EQ(lhs_asrFxSetJumpbackConsumer(fx, jumpBack), LHS_OK);
  ASSERT_EQ(lhs_asrJumpBackBufSetConsumer(jumpBack, recognizer), LHS_OK);
  ASSERT_EQ(lhs_asrRecLoadContext(recognizer, context, 1, 0, 0), LHS_OK);
  ASSERT_EQ(lhs_asrRecSetAllOptimalValues(recognizer), LHS_OK);
}

// Undoes open backwards: the audio is broken off and the context unloaded, then the links are
// released from the recognizer's end, and the handles are closed in the reverse order of their
// creation. EXPECT lets the remaining steps run after a failure.
void Session::close() {
  EXPECT_EQ(lhs_asrAudioSourceBreak(audioSource), LHS_OK);
  EXPECT_EQ(lhs_asrRecUnloadContext(recognizer), LHS_OK);
  EXPECT_EQ(lhs_asrJumpBackBufReleaseConsumer(jumpBack), LHS_OK);
  EXPECT_EQ(lhs_asrFxReleaseJumpbackConsumer(fx), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceReleaseConsumer(audioSource), LHS_OK);
  EXPECT_EQ(lhs_asrRecClose(&recognizer), LHS_OK);
  EXPECT_EQ(lhs_asrJumpBackBufClose(&jumpBack), LHS_OK);
  EXPECT_EQ(lhs_asrFxClose(&fx), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceClose(&audioSource), LHS_OK);
  EXPECT_EQ(lhs_asrCtxClose(&context), LHS_OK);
  EXPECT_EQ(lhs_asrGrmClose(&grammar), LHS_OK);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

std::vector<std::string> Session::labels() {
  LhsChar** texts = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(lhs_asrCtxGetLabels(context, &texts, &count), LHS_OK);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    for (std::size_t j = 0; texts[i][j] != 0; ++j) name.push_back(static_cast<char>(texts[i][j]));
    names.push_back(name);
  }
  if (count > 0) {
    // The names have been copied by now, so the engine's array can go back. With no labels there
    // is nothing to free.
    EXPECT_EQ(lhs_asrCtxFreeLabels(context, texts), LHS_OK);
  }
  return names;
}

// Passes every label of the context, 0 for a wanted one and 1 for the others, so an earlier choice
// is replaced: asking for maria-u2 out of two gives 1, 0. A requested name the context lacks is
// silently left out.
LhsStatus Session::activate(const std::vector<std::string>& requested) {
  const std::vector<std::string> all = labels();
  std::vector<std::vector<LhsChar>> texts;
  for (const std::string& name : all) {
    std::vector<LhsChar> wide(name.begin(), name.end());
    // Where char is signed, the plain copy above would sign-extend a byte such as E9; going
    // through unsigned char keeps it at 00E9.
    for (std::size_t i = 0; i < name.size(); ++i) wide[i] = static_cast<unsigned char>(name[i]);
    wide.push_back(0);
    texts.push_back(std::move(wide));
  }
  std::vector<LhsLabel> list;
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool wanted = false;
    for (const std::string& r : requested) wanted = wanted || r == all[i];
    // The list holds bare pointers into texts, which is complete before the first is taken and
    // outlives the call.
    list.push_back(LhsLabel{wanted ? 0 : 1, texts[i].data()});
  }
  return lhs_asrCtxActivateLabels(context, recognizer, list.data(), static_cast<uint32_t>(list.size()));
}

ReadResult readResult(LhsHandle recognizer) {
  ReadResult read;
  LhsHandle result{0, 0};
  EXPECT_EQ(lhs_asrRecCreateResult(recognizer, &result), LHS_OK);
  uint32_t count = 0;
  EXPECT_EQ(lhs_asrResGetNbrOfUtterances(result, &count), LHS_OK);
  EXPECT_EQ(lhs_asrResGetType(result, &read.type), LHS_OK);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t confidence = 0;
    uint32_t length = 0;
    // Asked without a buffer, the call gives the length; the second call fills a buffer of that
    // size.
    EXPECT_EQ(lhs_asrResGetString(result, i, &confidence, nullptr, &length), LHS_OK);
    std::vector<LhsChar> buffer(length);
    EXPECT_EQ(lhs_asrResGetString(result, i, &confidence, buffer.data(), &length), LHS_OK);
    std::string text;
    // The last element is taken for the terminator and not copied. Writing j + 1 rather than size
    // - 1 keeps an empty buffer from wrapping around.
    for (std::size_t j = 0; j + 1 < buffer.size() && buffer[j] != 0; ++j)
      text.push_back(static_cast<char>(buffer[j]));
    read.texts.push_back(text);
    read.confidences.push_back(confidence);
  }
  EXPECT_EQ(lhs_asrResClose(&result), LHS_OK);
  return read;
}

}  // namespace kiv::test
