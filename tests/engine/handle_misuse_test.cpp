// Calls given closed, null, wrong-kind or foreign handles, null out-parameters, or made out
// of order fail with their own status and change nothing.
#include <gtest/gtest.h>

#include <thread>

#include "engine_test_support.h"

namespace kiv::test {
namespace {

// Drives the lhs_ interface into refusals and checks the status of each one, then goes on using
// the same objects to show that they still work. Some tests build their objects by hand from an
// instance. Others take a Session, whose open() leaves the chain linked and the context loaded, as
// the refusals of a second link and a second load show. The status tells the mistakes apart: a
// handle that finds no object of the right kind, a null pointer, or a valid call at the wrong
// time. Status texts are read right after the failure they describe, because they belong to the
// calling thread's latest failure.
const std::string kGrammar = dialogGrammar("Maria", {{"maria-u1", "hola"}});

// The two handles share word0, so only word1 can tell them apart. Without that check a stale
// handle would silently reach the object that took over its slot.
TEST(HandleMisuse, AClosedHandleNoLongerFindsItsObjectEvenWhenTheSlotIsReused) {
  LhsHandle instance{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  LhsHandle fx{0, 0};
  ASSERT_EQ(lhs_asrCreateFx(instance, &fx), LHS_OK);
  // Copied before the close, because a successful close zeroes the handle it is given.
  const LhsHandle stale = fx;
  ASSERT_EQ(lhs_asrFxClose(&fx), LHS_OK);
  EXPECT_EQ(fx.word0, 0u);
  EXPECT_EQ(fx.word1, 0u);
  LhsHandle reused{0, 0};
  ASSERT_EQ(lhs_asrCreateFx(instance, &reused), LHS_OK);
  EXPECT_EQ(reused.word0, stale.word0);  // same slot, new generation
  int32_t level = 0;
  EXPECT_EQ(lhs_asrFxGetEnergyLevel(stale, &level), LHS_E_INVALID_HANDLE);
  LhsHandle copy = stale;
  // A close through the stale handle must not hit the new object in the same slot; the next call
  // shows that it is still alive.
  EXPECT_EQ(lhs_asrFxClose(&copy), LHS_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_asrFxGetEnergyLevel(reused, &level), LHS_OK);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
  EXPECT_EQ(lhs_asrFxGetEnergyLevel(reused, &level), LHS_E_INVALID_HANDLE);  // closed with its instance
}

TEST(HandleMisuse, NullWrongKindAndMadeUpHandlesAreRefused) {
  Session s;
  s.open(scriptedDescriptor(), kGrammar);
  int32_t frequency = 0;
  uint32_t frame = 0;
  const LhsHandle null{0, 0};
  const LhsHandle madeUp{0x07FFFFFFu, 12345};
  EXPECT_EQ(lhs_GetFrequency(null, &frequency), LHS_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_GetFrequency(madeUp, &frequency), LHS_E_INVALID_HANDLE);
  EXPECT_EQ(lhs_GetFrequency(s.fx, &frequency), LHS_E_INVALID_HANDLE);  // an fx is no instance
  EXPECT_EQ(lhs_asrAudioSourceGetFrameSize(s.recognizer, &frame), LHS_E_INVALID_HANDLE);
  // The jump-back buffer is a live object but of the wrong kind for this link. The source already
  // has a consumer, so the status also shows that the kind is checked before the link state.
  EXPECT_EQ(lhs_asrAudioSourceSetConsumer(s.audioSource, s.jumpBack), LHS_E_INVALID_HANDLE);
  EXPECT_NE(statusText(LHS_E_INVALID_HANDLE).find("handle"), std::string::npos);
  s.close();
}

TEST(HandleMisuse, NullOutParametersAreRefused) {
  Session s;
  s.open(scriptedDescriptor(), kGrammar);
  // The descriptor is valid and 19 is its exact length in bytes, newline included, which leaves
  // the null handle pointer as the only mistake.
  EXPECT_EQ(lhs_Initialize(nullptr, "backend = scripted\n", 19, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_GetFrequency(s.instance, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_UnInitialize(nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrCreateFx(s.instance, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrCreateRec(s.instance, nullptr), LHS_E_NULL_ARGUMENT);
  // The instance stands where a lexicon belongs, yet the null pointers are reported, so they are
  // checked before the lexicon handle is looked up.
  EXPECT_EQ(lhs_asrCreateGrmFromText(s.instance, s.instance, nullptr, 0, nullptr, 0, nullptr, nullptr),
            LHS_E_NULL_ARGUMENT);
  uint32_t count = 0;
  LhsChar** labels = nullptr;
  EXPECT_EQ(lhs_asrCtxGetLabels(s.context, nullptr, &count), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrCtxGetLabels(s.context, &labels, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrCtxFreeLabels(s.context, nullptr), LHS_E_NULL_ARGUMENT);
  // A null list is refused because the count says 2; with a count of 0 the same null is accepted.
  EXPECT_EQ(lhs_asrCtxActivateLabels(s.context, s.recognizer, nullptr, 2), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrAudioSourceGetFrameSize(s.audioSource, nullptr), LHS_E_NULL_ARGUMENT);
  // Advancing and supplying data are refused as out of order before a pass, so one is started here
  // to leave the null pointers as the only mistake in the calls below.
  ASSERT_EQ(lhs_asrAudioSourceStart(s.audioSource), LHS_OK);
  uint32_t events = 0;
  int32_t flag = 0;
  EXPECT_EQ(lhs_asrAudioSourceAdvance(s.audioSource, nullptr, &flag, &flag), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrAudioSourceAdvance(s.audioSource, &events, nullptr, &flag), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrAudioSourceAdvance(s.audioSource, &events, &flag, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrAudioSourceSupplyData(s.audioSource, nullptr, 2), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrFxGetAbnormCondition(s.fx, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrFxGetEnergyLevel(s.fx, nullptr), LHS_E_NULL_ARGUMENT);
  EXPECT_EQ(lhs_asrRecCreateResult(s.recognizer, nullptr), LHS_E_NULL_ARGUMENT);
  s.close();
}

TEST(HandleMisuse, CallsOutOfOrderAreRefused) {
  Session s;
  s.open(scriptedDescriptor(), kGrammar);
  uint32_t events = 0;
  int32_t stopped = 0;
  int32_t needData = 0;
  // Two samples of 16 bits make 4 bytes, and lhs_asrAudioSourceSupplyData counts bytes, not
  // samples.
  const int16_t samples[2] = {0, 0};
  LhsHandle result{0, 0};
  // Before a pass.
  EXPECT_EQ(lhs_asrAudioSourceAdvance(s.audioSource, &events, &stopped, &needData), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrAudioSourceSupplyData(s.audioSource, samples, 4), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrAudioSourceNoMoreData(s.audioSource), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrAudioSourceBreak(s.audioSource), LHS_OK);  // nothing to break
  EXPECT_EQ(lhs_asrRecCreateResult(s.recognizer, &result), LHS_E_OUT_OF_ORDER);
  // A second link, a second context, a context closed while loaded.
  EXPECT_EQ(lhs_asrAudioSourceSetConsumer(s.audioSource, s.fx), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrRecLoadContext(s.recognizer, s.context, 1, 0, 0), LHS_E_OUT_OF_ORDER);
  // Works on a copy, since a close that went through would zero the handle that the session still
  // needs further down.
  LhsHandle context = s.context;
  EXPECT_EQ(lhs_asrCtxClose(&context), LHS_E_OUT_OF_ORDER);
  // During a pass.
  ASSERT_EQ(lhs_asrAudioSourceStart(s.audioSource), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceStart(s.audioSource), LHS_E_OUT_OF_ORDER);
  // Three bytes are one and a half samples. The pass is running, so the status is about the data
  // and not about the order.
  EXPECT_EQ(lhs_asrAudioSourceSupplyData(s.audioSource, samples, 3), LHS_E_AUDIO_DATA);
  EXPECT_EQ(lhs_asrRecUnloadContext(s.recognizer), LHS_E_OUT_OF_ORDER);
  LhsHandle fx = s.fx;
  EXPECT_EQ(lhs_asrFxClose(&fx), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrAudioSourceReleaseConsumer(s.audioSource), LHS_E_OUT_OF_ORDER);
  // Describes the refused release just above; another failing call in between would replace the
  // text.
  EXPECT_NE(statusText(LHS_E_OUT_OF_ORDER).find("pass"), std::string::npos);
  // Ending the pass is what lets the unload below succeed, after the same call was refused during
  // the pass.
  ASSERT_EQ(lhs_asrAudioSourceBreak(s.audioSource), LHS_OK);
  // After unloading, nothing can start.
  ASSERT_EQ(lhs_asrRecUnloadContext(s.recognizer), LHS_OK);
  EXPECT_EQ(lhs_asrRecUnloadContext(s.recognizer), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_asrAudioSourceStart(s.audioSource), LHS_E_OUT_OF_ORDER);
  // Puts back the loaded context that open() had left, so that the session closes from its usual
  // state.
  ASSERT_EQ(lhs_asrRecLoadContext(s.recognizer, s.context, 1, 0, 0), LHS_OK);
  s.close();
}

// Each start fails at the first missing link: first the source has no consumer, then the feature
// extraction has no jump-back buffer. The instance can be closed with the link from source to fx
// still in place.
TEST(HandleMisuse, AStartNeedsTheWholeChainLinked) {
  LhsHandle instance{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  LhsHandle source{0, 0};
  LhsHandle fx{0, 0};
  ASSERT_EQ(lhs_asrCreateAudioSource(instance, &source), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceStart(source), LHS_E_OUT_OF_ORDER);
  ASSERT_EQ(lhs_asrCreateFx(instance, &fx), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceSetConsumer(source, fx), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceStart(source), LHS_E_OUT_OF_ORDER);
  EXPECT_NE(statusText(LHS_E_OUT_OF_ORDER).find("jump-back"), std::string::npos);
  EXPECT_EQ(lhs_asrFxReleaseJumpbackConsumer(fx), LHS_E_OUT_OF_ORDER);  // nothing linked
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceStart(source), LHS_E_INVALID_HANDLE);
}

// Both handles are valid and of the right kind, so the status is out of order and not invalid
// handle.
TEST(HandleMisuse, ObjectsOfDifferentInstancesCannotBeLinked) {
  LhsHandle a{0, 0};
  LhsHandle b{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &a), LHS_OK);
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &b), LHS_OK);
  LhsHandle source{0, 0};
  LhsHandle fx{0, 0};
  ASSERT_EQ(lhs_asrCreateAudioSource(a, &source), LHS_OK);
  ASSERT_EQ(lhs_asrCreateFx(b, &fx), LHS_OK);
  EXPECT_EQ(lhs_asrAudioSourceSetConsumer(source, fx), LHS_E_OUT_OF_ORDER);
  EXPECT_EQ(lhs_UnInitialize(&a), LHS_OK);
  EXPECT_EQ(lhs_UnInitialize(&b), LHS_OK);
}

// The main thread fails first, a second thread then fails differently, and the main thread must
// still read its own text. With one text for the whole process it would read about the converter.
TEST(HandleMisuse, TheStatusTextNamesTheFailureOfTheCallingThread) {
  LhsHandle instance{0, 0};
  LhsHandle source{0, 0};
  LhsHandle lexicon{0, 0};
  ASSERT_EQ(lhs_Initialize(nullptr, scriptedDescriptor(), 19, &instance), LHS_OK);
  ASSERT_EQ(lhs_asrCreateAudioSource(instance, &source), LHS_OK);
  ASSERT_EQ(lhs_asrCreateLex(instance, &lexicon), LHS_OK);
  ASSERT_EQ(lhs_asrAudioSourceStart(source), LHS_E_OUT_OF_ORDER);
  std::string other;
  // Joined at once, so the string written by the thread can be read below without a race.
  std::thread([&] {
    EXPECT_EQ(lhs_asrLexClearG2P(lexicon), LHS_E_OUT_OF_ORDER);
    other = statusText(LHS_E_OUT_OF_ORDER);
  }).join();
  EXPECT_NE(other.find("converter"), std::string::npos) << other;
  EXPECT_NE(statusText(LHS_E_OUT_OF_ORDER).find("feature extraction"), std::string::npos);
  EXPECT_EQ(lhs_UnInitialize(&instance), LHS_OK);
}

TEST(HandleMisuse, EveryStatusHasItsOwnText) {
  std::vector<std::string> texts;
  // Relies on the status codes being consecutive from the first to the last named here. A code
  // added after LHS_E_AUDIO_DATA is not covered until the end of the loop moves.
  for (LhsStatus status = LHS_E_INVALID_HANDLE; status <= LHS_E_AUDIO_DATA; ++status) {
    const std::string text = statusText(status);
    EXPECT_FALSE(text.empty());
    for (const std::string& other : texts) EXPECT_NE(text, other);
    texts.push_back(text);
  }
  EXPECT_EQ(statusText(LHS_OK), "no error");
  // An unknown code still gets a text, and its number appears in it.
  EXPECT_NE(statusText(999).find("999"), std::string::npos);
}

}  // namespace
}  // namespace kiv::test
