/*
 * Checks how KivCharacter picks its conversation openers and error responses, and what setting the
 * phrase key does to them. Character and player openers are chosen through one current index,
 * which the tests move both by advancing and by setting it directly. Setting the key "end" marks
 * the opener at that index as completed, which in turn steers the next advance. Two tests control
 * rand(), and one installs a hook that it has to remove again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "character_fixture.h"
#include "frame/recognizer_start.h"

namespace {

using kiv::test::PhraseStore;
using kiv::test::Speaker;

// Turns a null label into text, since a std::string must not be built from a null pointer.
std::string text(const char* label) { return label != nullptr ? label : "(null)"; }

// Files three character initiators in slots 0 to 2, none of them completed, and keeps pointers to
// them so that tests can set or read their completed flag.
class Initiators : public testing::Test {
 protected:
  Initiators() {
    character.setName("ana");
    for (const char* label : {"ana-ci1", "ana-ci2", "ana-ci3"}) {
      initiators.push_back(store.make(label, Speaker::Character, KivPhraseType::Initiator));
      character.addPhrase(initiators.back());
    }
  }

  // Declared before the character and therefore destroyed after it: the character's tables point
  // at phrases owned by this store.
  PhraseStore store;
  KivCharacter character;
  std::vector<KivPhrase*> initiators;
};

TEST_F(Initiators, AdvancingGoesToTheFirstInitiatorNotYetCompleted) {
  // Advancing is a search, not a step: "ana-ci1" is not completed yet, so the index stays at 0.
  // Once it is completed the search goes on to slot 1, and a call with false just reports that
  // slot.
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci1");
  EXPECT_EQ(character.getCurrentInitiator(), 0);
  initiators[0]->setIsCompleted(true);
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci2");
  EXPECT_EQ(text(character.determineCharacterInitiator(false)), "ana-ci2");
  EXPECT_EQ(character.getCurrentInitiator(), 1);
}

TEST_F(Initiators, OnceAllAreCompletedAdvancingCyclesThroughThem) {
  for (KivPhrase* initiator : initiators) initiator->setIsCompleted(true);
  // With nothing left to complete, advancing moves one slot on and wraps, here from 2 to 0 and
  // then to 1. From an index outside the table, such as 40 or -3, it starts again at slot 0.
  character.setCurrentInitiator(2);
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci1");
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci2");
  character.setCurrentInitiator(40);
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci1");
  character.setCurrentInitiator(-3);
  EXPECT_EQ(text(character.determineCharacterInitiator(true)), "ana-ci1");
}

TEST_F(Initiators, ACurrentInitiatorOutsideTheTableHasNoLabel) {
  EXPECT_EQ(character.nextInitiator(), 1);
  EXPECT_EQ(character.nextInitiator(), 2);
  // nextInitiator only counts up and may leave the table. Index 3 is then kept as it is and has no
  // label until an advance or a set brings it back.
  EXPECT_EQ(character.nextInitiator(), 3);  // no wrap
  EXPECT_EQ(character.determineCharacterInitiator(false), nullptr);
  character.setCurrentInitiator(-1);
  EXPECT_EQ(character.determineCharacterInitiator(false), nullptr);
  EXPECT_EQ(character.getCurrentInitiator(), -1);
}

TEST_F(Initiators, ThePlayersInitiatorAdvancesAndWraps) {
  for (const char* label : {"ana-ui1", "ana-ui2"}) {
    character.addPhrase(store.make(label, Speaker::Player, KivPhraseType::Initiator));
  }
  EXPECT_EQ(text(character.determinePlayerInitiator(false)), "ana-ui1");
  // Unlike the character's search, this moves on although "ana-ui1" is not completed, and from the
  // last slot it wraps to 0.
  EXPECT_EQ(text(character.determinePlayerInitiator(true)), "ana-ui2");
  EXPECT_EQ(text(character.determinePlayerInitiator(true)), "ana-ui1");
  EXPECT_EQ(character.getCurrentInitiator(), 0);
  character.setCurrentInitiator(-5);
  // A negative index gives the first player initiator, where the character's lookup would give
  // null.
  EXPECT_EQ(text(character.determinePlayerInitiator(false)), "ana-ui1");
}

TEST(InitiatorsOfAnEmptyCharacter, AreNull) {
  KivCharacter character;
  EXPECT_EQ(character.determineCharacterInitiator(false), nullptr);
  EXPECT_EQ(character.determineCharacterInitiator(true), nullptr);
  EXPECT_EQ(character.determinePlayerInitiator(true), nullptr);
  EXPECT_EQ(character.determineCharacterErrorResponse(), nullptr);
  // The advancing calls above must not have moved the index, as there is no slot to move to.
  EXPECT_EQ(character.getCurrentInitiator(), 0);
}

TEST(ErrorResponses, AreDrawnFromTheCharactersOwnWithRand) {
  PhraseStore store;
  KivCharacter character;
  for (const char* label : {"ana-ce1", "ana-ce2", "ana-ce3"}) {
    character.addPhrase(store.make(label, Speaker::Character, KivPhraseType::ErrorResponse));
  }
  // The choice is rand() modulo the number of error responses.
  std::srand(7);
  // Drawing once and then seeding again with the same value predicts the character's next draw: if
  // r % 3 is 1, "ana-ce2" is expected. This has to follow the construction, which seeds rand()
  // itself.
  const int r = std::rand();
  std::srand(7);
  const std::string expected = "ana-ce" + std::to_string(r % 3 + 1);
  EXPECT_EQ(text(character.determineCharacterErrorResponse()), expected);
  std::set<std::string> drawn;
  // With 200 draws from three labels, missing one of them is practically impossible, so the set
  // shows that each can be drawn and nothing else is.
  for (int i = 0; i < 200; ++i) drawn.insert(text(character.determineCharacterErrorResponse()));
  EXPECT_EQ(drawn, (std::set<std::string>{"ana-ce1", "ana-ce2", "ana-ce3"}));
}

TEST(ErrorResponses, EveryNewCharacterReseedsRandWithTheTime) {
  // Retried when the clock ticks over between the construction and the reading of it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A known seed goes in first. If the constructor left it alone, the next rand() would continue
    // this sequence instead of the one seeded with the time.
    std::srand(12345);
    const std::time_t before = std::time(nullptr);
    KivCharacter character;
    const int afterConstruction = std::rand();
    // The second changed on the way, so the seed the constructor used is uncertain and the attempt
    // proves nothing.
    if (std::time(nullptr) != before) continue;
    std::srand(static_cast<unsigned int>(before));
    EXPECT_EQ(afterConstruction, std::rand());
    return;
  }
  GTEST_SKIP() << "the clock ticked during every attempt";
}

// Reuses the fixture unchanged, so that the phrase-key tests are reported as a suite of their own.
class PhraseKey : public Initiators {};

TEST_F(PhraseKey, EndInAnyCaseCompletesTheCurrentInitiatorAndIsStored) {
  character.setCurrentInitiator(1);
  character.setPhraseKey("END");
  EXPECT_STREQ(character.getPhraseKey(), "END");
  EXPECT_FALSE(initiators[0]->getIsCompleted());
  EXPECT_TRUE(initiators[1]->getIsCompleted());
  character.setCurrentInitiator(2);
  character.setPhraseKey("eNd");
  EXPECT_TRUE(initiators[2]->getIsCompleted());
}

TEST_F(PhraseKey, OnlyTheWholeKeyEndClosesABranch) {
  // A longer word, a shorter one and one with the name in front: each is stored as an ordinary key
  // and completes nothing.
  for (const char* key : {"ending", "en", "ana-end"}) {
    character.setPhraseKey(key);
    EXPECT_STREQ(character.getPhraseKey(), key);
  }
  for (KivPhrase* initiator : initiators) EXPECT_FALSE(initiator->getIsCompleted());
}

TEST_F(PhraseKey, EndWithTheCurrentInitiatorOutsideTheTableCompletesNothing) {
  // Index 3 is one past the last initiator. The key is stored all the same, without touching a
  // slot that does not exist.
  character.setCurrentInitiator(3);
  character.setPhraseKey("end");
  EXPECT_STREQ(character.getPhraseKey(), "end");
  for (KivPhrase* initiator : initiators) EXPECT_FALSE(initiator->getIsCompleted());
}

int g_recognizerStarts = 0;
// The hook takes a plain function without arguments, so the count has to live outside it.
void countRecognizerStart() { ++g_recognizerStarts; }

TEST_F(PhraseKey, OnlyAnEndThatIsTakenStartsTheRecognizerThroughTheHook) {
  character.setPhraseKey("end");  // nothing installed: nothing to start
  kiv::setRecognizerStart(&countRecognizerStart);
  struct Step {
    const char* key;
    bool lock;  // the key is locked before it is set
    int starts;
  };
  // The expected starts are running totals: 0, then 1 for "END", still 1 for "ending" and for the
  // locked "end", and 2 once the key is unlocked.
  for (const Step step : {Step{"ana-c1", false, 0}, Step{"END", false, 1}, Step{"ending", false, 1},
                          Step{"end", true, 1}, Step{"end", false, 2}}) {
    // The lock can only be toggled, so it is touched just when its state differs from the one the
    // step asks for.
    if (step.lock != character.getPhraseKeyLock()) character.togglePhraseKeyLock();
    character.setPhraseKey(step.key);
    EXPECT_EQ(g_recognizerStarts, step.starts) << step.key << (step.lock ? " (locked)" : "");
  }
  // The hook is not part of the character and would otherwise stay installed for the tests that
  // run later.
  kiv::setRecognizerStart(nullptr);
}

TEST_F(PhraseKey, ALockedKeyKeepsItsValue) {
  character.setPhraseKey("ana-c1");
  EXPECT_TRUE(character.togglePhraseKeyLock());
  EXPECT_TRUE(character.getPhraseKeyLock());
  character.setPhraseKey("ana-c2");
  // A locked key blocks the side effect too: "end" is neither stored nor does it complete the
  // current initiator.
  character.setPhraseKey("end");
  EXPECT_STREQ(character.getPhraseKey(), "ana-c1");
  EXPECT_FALSE(initiators[0]->getIsCompleted());
  EXPECT_FALSE(character.togglePhraseKeyLock());
  // The key is unlocked by now, so it is the null that is ignored here.
  character.setPhraseKey(nullptr);
  EXPECT_STREQ(character.getPhraseKey(), "ana-c1");
  character.setPhraseKey("ana-c2");
  EXPECT_STREQ(character.getPhraseKey(), "ana-c2");
}

}  // namespace
