/*
 * Checks the library's single state object, from its values at load to what KivInitialize and
 * KivUninitialize clear. The tests reach it from two sides: through the Kiv getters and setters,
 * and directly through kiv::state(), which lets them fill character slots and goals without
 * loading a dialog. What a test writes stays in the state for the rest of the process, so the
 * check of the initial values needs a state that nothing has touched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/frame.h"

namespace {

// Characters are never dereferenced here: distinct addresses stand for loaded characters.
KivCharacter* fakeCharacter(int n) {
  // Number 0 gives 0x1000 and number 1 gives 0x1010, so no fake is null and none can be mistaken
  // for an empty slot.
  return reinterpret_cast<KivCharacter*>(static_cast<std::uintptr_t>(0x1000 + 16 * n));
}

// Fills the slots from 0 up and sets the count to match. Slots above the count are left as they
// were, and the count is not checked against kMaxCharacters, so callers must stay within it.
void loadFakeCharacters(int count) {
  KivState& state = kiv::state();
  for (int i = 0; i < count; ++i) state.characters[i] = fakeCharacter(i);
  state.characterCount = count;
}

// Each test runs in a process of its own, so this sees the state as the library loads it.
TEST(State, StartsWithItsInitialValues) {
  EXPECT_EQ(KivCurrentAudioHandle(), 0xFFFFFFFFu);
  EXPECT_STREQ(KivGetCurrentMission(), "");
  EXPECT_EQ(KivGetCharacterCount(), 0);
  // Without an argument the call answers with the current character and not with a slot.
  EXPECT_EQ(KivGetCharacter(), nullptr);
  for (int i = 0; i < KivState::kMaxCharacters; ++i) EXPECT_EQ(KivGetCharacter(i), nullptr);
  EXPECT_FALSE(KivClassroomMode());
  EXPECT_FALSE(KivInGame());
  EXPECT_FALSE(KivIsGuidanceActive());
  EXPECT_FALSE(KivResetSavedState());
  EXPECT_EQ(KivGetGameMode(), 0);
  EXPECT_EQ(KivGetClassroomConfidenceLevel(), 0);
  EXPECT_TRUE(KivGetActivateAllPlayerLabels());

  const KivState& state = kiv::state();
  EXPECT_STREQ(state.currentProfileName, "default");
  EXPECT_TRUE(state.activateAllPlayerLabels);
  EXPECT_EQ(state.dialogDisplayLevel, 7);
  EXPECT_EQ(state.partOfSpeechFilter, 63);
  EXPECT_EQ(state.sortOrder, 0);
  EXPECT_EQ(state.voiceRecognition, nullptr);
  EXPECT_EQ(state.wordKeys, nullptr);
  EXPECT_EQ(state.goals, nullptr);
  EXPECT_EQ(state.goalCount, 0);
  EXPECT_FALSE(state.recognizerRunning.load());
  EXPECT_EQ(state.wordTable.Count(), 0);
  EXPECT_EQ(state.wordTable.BucketCount(), 10007) << "the tables exist from load";
  EXPECT_EQ(state.profileTable.Count(), 0);
  EXPECT_EQ(state.profileTable.BucketCount(), 10007);
}

TEST(State, SettersStoreAndGettersReturnTheirValues) {
  // True, false and true again cover both changes of each flag, whatever its initial value.
  for (const bool value : {true, false, true}) {
    KivSetClassroomMode(value);
    EXPECT_EQ(KivClassroomMode(), value);
    KivSetInGame(value);
    EXPECT_EQ(KivInGame(), value);
    KivSetGuidanceActive(value);
    EXPECT_EQ(KivIsGuidanceActive(), value);
    KivSetActivateAllPlayerLabels(value);
    EXPECT_EQ(KivGetActivateAllPlayerLabels(), value);
    EXPECT_EQ(kiv::state().activateAllPlayerLabels, value);
  }
  // The numbers are stored as given: neither -1 nor the largest int is clamped.
  for (const int value : {-1, 0, 42, 2147483647}) {
    KivSetClassroomConfidenceLevel(value);
    EXPECT_EQ(KivGetClassroomConfidenceLevel(), value);
    KivSetGameMode(value);
    EXPECT_EQ(KivGetGameMode(), value);
  }
  for (const unsigned int handle : {0u, 17u, 0xFFFFFFFFu}) {
    KivSetCurrentAudioHandle(handle);
    EXPECT_EQ(KivCurrentAudioHandle(), handle);
  }
}

TEST(State, ResetSavedStateOnlyReadsTheFlag) {
  KivSetSavedState(true);
  EXPECT_TRUE(KivResetSavedState());
  // The second read still gives true: despite its name the call does not clear the flag, only
  // KivSetSavedState does.
  EXPECT_TRUE(KivResetSavedState());
  KivSetSavedState(false);
  EXPECT_FALSE(KivResetSavedState());
}

TEST(State, MissionIsCopiedCutToItsBufferAndNeverNull) {
  char mission[] = "mission-one";
  KivSetCurrentMission(mission);
  mission[0] = 'X';
  EXPECT_STREQ(KivGetCurrentMission(), "mission-one") << "the library keeps a copy";
  // The getter hands out the state's own buffer, so a pointer kept by a caller shows the next
  // mission once one is set.
  EXPECT_EQ(KivGetCurrentMission(), kiv::state().currentMission);

  // 127 characters are the longest text kept whole; the terminator takes one more byte.
  const std::string exact(127, 'm');
  KivSetCurrentMission(exact.c_str());
  EXPECT_EQ(std::string(KivGetCurrentMission()), exact);

  // Of these 132 characters the first 127 stay, which is just the run of "a"; "bcdef" is dropped.
  const std::string tooLong = std::string(127, 'a') + "bcdef";
  KivSetCurrentMission(tooLong.c_str());
  EXPECT_EQ(std::string(KivGetCurrentMission()), tooLong.substr(0, 127));

  KivSetCurrentMission("\xE9t\xE9");
  EXPECT_STREQ(KivGetCurrentMission(), "\xE9t\xE9");

  KivSetCurrentMission(nullptr);
  EXPECT_STREQ(KivGetCurrentMission(), "") << "null counts as the empty text";

  KivSetCurrentMission("again");
  // Source and target are the same buffer here, so the setter must not clear the target before
  // reading the source.
  KivSetCurrentMission(KivGetCurrentMission());
  EXPECT_STREQ(KivGetCurrentMission(), "again") << "its own text given back";
}

TEST(State, CharacterSlotsAnswerOnlyInsideTheirRange) {
  loadFakeCharacters(2);
  EXPECT_EQ(KivGetCharacterCount(), 2);
  EXPECT_EQ(KivGetCharacter(0), fakeCharacter(0));
  EXPECT_EQ(KivGetCharacter(1), fakeCharacter(1));
  // Slot 3 was never filled: it answers null like an index out of range.
  EXPECT_EQ(KivGetCharacter(3), nullptr);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, and its
  // negation would have a wider type.
  for (const int outside : {-1, 25, 26, 1000, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(KivGetCharacter(outside), nullptr) << outside;
  }
  kiv::state().currentCharacter = fakeCharacter(1);
  EXPECT_EQ(KivGetCharacter(), fakeCharacter(1));
}

TEST(State, InitializeForgetsCharactersAndGoalsAndNothingElse) {
  loadFakeCharacters(3);
  KivState& state = kiv::state();
  state.currentCharacter = fakeCharacter(0);
  // The goal array is the loader's; Initialize only forgets it.
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
  auto** goals = static_cast<KivPhrase**>(std::malloc(2 * sizeof(KivPhrase*)));
  state.goals = goals;
  state.goalCount = 2;
  KivSetCurrentMission("m");
  KivSetClassroomMode(true);

  // Initialize drops the goal pointer without freeing it, so the test keeps its own copy and frees
  // the array at the end. Compare KivUninitialize, which does release it.
  KivInitialize();
  EXPECT_EQ(KivGetCharacterCount(), 0);
  for (int i = 0; i < KivState::kMaxCharacters; ++i) EXPECT_EQ(KivGetCharacter(i), nullptr);
  EXPECT_EQ(state.goals, nullptr);
  EXPECT_EQ(state.goalCount, 0);
  EXPECT_EQ(KivGetCharacter(), fakeCharacter(0)) << "the current character is kept";
  EXPECT_STREQ(KivGetCurrentMission(), "m");
  EXPECT_TRUE(KivClassroomMode());
  std::free(goals);
}

TEST(State, UninitializeReleasesTheGoalsOnceAndKeepsTheCurrentCharacter) {
  loadFakeCharacters(25);
  KivState& state = kiv::state();
  state.currentCharacter = fakeCharacter(4);
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
  state.goals = static_cast<KivPhrase**>(std::malloc(3 * sizeof(KivPhrase*)));
  state.goalCount = 3;

  // Releases the array of goals, which is why it was allocated with malloc and is not freed by the
  // test. Its elements were never set, so only the array itself may be released, not what it
  // points to.
  KivUninitialize();
  EXPECT_EQ(KivGetCharacterCount(), 0);
  for (int i = 0; i < KivState::kMaxCharacters; ++i) EXPECT_EQ(KivGetCharacter(i), nullptr);
  EXPECT_EQ(state.goals, nullptr);
  EXPECT_EQ(state.goalCount, 0);
  // The current character survives even though all slots are emptied, so it may still point to a
  // character no slot holds.
  EXPECT_EQ(KivGetCharacter(), fakeCharacter(4));

  KivUninitialize();  // a second call has nothing left to release
  EXPECT_EQ(state.goals, nullptr);
}

TEST(State, UninitializeBeforeAnythingWasLoadedReleasesNothing) {
  // Calls it before and after Initialize with no goals set: a null array must be accepted in
  // either order.
  KivUninitialize();
  KivInitialize();
  KivUninitialize();
  EXPECT_EQ(KivGetCharacterCount(), 0);
  EXPECT_EQ(kiv::state().goals, nullptr);
}

}  // namespace
