// Hours of play in a few seconds: thousands of conversation turns through the real
// recognition loop on the scripted engine, with answers, misses, error responses, ends of
// conversations, reselected characters, word list drills and statistics rewrites. The heap
// the library uses must stay level: nothing may grow with the turns.
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "helpers/game_fixture.h"
#include "kivApi/conversation.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIV_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KIV_SANITIZED_HEAP 1
#endif
#endif

namespace kiv::test {
namespace {

using namespace kiv::reliability;

constexpr int kTurns = 10000;
constexpr int kCheckpoint = 1000;
constexpr int kDrillEvery = 997;  // turns between word list drills
constexpr int kDrillWords = 12;

// Bytes of heap in use, as the allocator counts them.
std::size_t heapInUse() { return mallinfo2().uordblks; }

class SoakTest : public GameTest {
 protected:
  // One turn of conversation: an expected answer, a miss, a doubtful answer that may draw
  // an error response, or, at the end of a conversation, the next character.
  void conversationTurn(int turn) {
    KivPhrase* current = KivGetCharacterPhrase();
    const int answers = KivGetPlayerPhraseCount();
    if (current == nullptr || answers == 0) {
      ++ends_;
      select(++selection_ % 2);
      return;
    }
    switch (turn % 8) {
      case 5:
        say("patatas fritas con ketchup", 9000);
        break;
      case 6:
        say(spokenText(KivGetPlayerPhrase(turn % answers)), 1500);
        break;
      default:
        say(spokenText(KivGetPlayerPhrase(turn % answers)), 9000);
        break;
    }
    if (KivCheckVRResult()) ++moves_;
    if (!state().voiceRecognition->isVoiceRecognitionOn()) KivLaunchVoiceRecognitionThread();
  }

  // A short classroom drill over the word list, then back to the conversation.
  void drill() {
    testing::internal::CaptureStdout();
    KivCreateWordList();
    testing::internal::GetCapturedStdout();
    KivSetClassroomMode(true);
    if (!state().voiceRecognition->isVoiceRecognitionOn()) KivLaunchVoiceRecognitionThread();
    waitForTheLoop();
    for (int w = 0; w < kDrillWords; ++w) {
      KivWord* word = KivNextWord();
      if (word == nullptr) break;
      say(word->get(), w % 3 == 0 ? 1500 : 9000);
      KivCheckVRResult();
      if (!state().voiceRecognition->isVoiceRecognitionOn()) KivLaunchVoiceRecognitionThread();
    }
    KivSaveWordStatistics();
    KivSetClassroomMode(false);
    KivSetCharacter(nullptr);
    ++drills_;
    select(++selection_ % 2);
  }

  int selection_ = 0;
  int ends_ = 0;
  int moves_ = 0;
  int drills_ = 0;
};

TEST_F(SoakTest, TenThousandTurnsKeepTheHeapLevel) {
  select(0);
  std::vector<std::size_t> curve;
  curve.push_back(heapInUse());
  for (int turn = 1; turn <= kTurns; ++turn) {
    conversationTurn(turn);
    if (turn % kDrillEvery == 0) drill();
    if (HasFailure()) return;
    // The scripted engine logs every call; emptied often, its log keeps one size.
    if (turn % 100 == 0) kivEngineScriptReset();
    if (turn % kCheckpoint == 0) curve.push_back(heapInUse());
  }
  std::printf("turns %d, moves %d, conversation ends %d, drills %d\nheap in use per %d turns:", kTurns,
              moves_, ends_, drills_, kCheckpoint);
  for (std::size_t bytes : curve) std::printf(" %zu", bytes);
  std::printf("\n");
  // Every kind of turn happened many times over.
  EXPECT_GT(moves_, kTurns / 2);
  EXPECT_GT(ends_, 100);
  EXPECT_GE(drills_, 9);
  const std::string stats = "Vorlant/data/profiles/lucia/statistics/mercado/";
  EXPECT_TRUE(exists(stats + "pablo.stat"));
  EXPECT_TRUE(exists(stats + "luis.stat"));
  EXPECT_TRUE(exists(stats + "word.stat"));
#ifndef KIV_SANITIZED_HEAP
  // The first three thousand turns reach every path and table size once (the characters'
  // histories fill up to their bound). From there on the
  // heap wavers with the texts in flight and the allocator's caches, and may step up once
  // when a cache or arena takes a new block; a leak instead adds to every thousand turns.
  // So the typical (median) change between checkpoints must be flat: a leak of one small
  // block every dozen turns shows.
  std::vector<long> changes;
  for (std::size_t i = 4; i < curve.size(); ++i)
    changes.push_back(static_cast<long>(curve[i]) - static_cast<long>(curve[i - 1]));
  std::sort(changes.begin(), changes.end());
  const double median = changes.size() % 2 == 1 ? static_cast<double>(changes[changes.size() / 2])
                                                : (static_cast<double>(changes[changes.size() / 2 - 1]) +
                                                   static_cast<double>(changes[changes.size() / 2])) /
                                                      2;
  const double bytesPerTurn = median / kCheckpoint;
  std::printf("heap change per turn from turn 3000 (median of the thousands): %.3f bytes\n", bytesPerTurn);
  EXPECT_LT(bytesPerTurn, 2.0);
#endif
}

}  // namespace
}  // namespace kiv::test
