#ifndef KIV_FRAME_KIV_STATE_H
#define KIV_FRAME_KIV_STATE_H

#include <atomic>

#include "kivApi/containers.h"

class KivCharacter;
class KivPhrase;
class KivVoiceRecognition;

// All run-time state of the library. There is one instance, kiv::state(), constructed when
// the library is loaded (its two tables start empty then) and destroyed when it is unloaded.
// Everything here belongs to the host's thread, except recognizerRunning, which the
// recognizer thread writes.
struct KivState {
  static constexpr int kMaxCharacters = 25;
  static constexpr int kProfileNameSize = 64;  // 63 characters and the terminator
  static constexpr int kMissionSize = 128;     // 127 characters and the terminator

  KivState();
  ~KivState();
  KivState(const KivState&) = delete;
  KivState& operator=(const KivState&) = delete;

  KivCharacter* currentCharacter = nullptr;  // set by KivSetCharacter
  // The loaded characters in load order; slots at and beyond characterCount are null. The
  // library never destroys them.
  KivCharacter* characters[kMaxCharacters] = {};
  int characterCount = 0;
  KivVoiceRecognition* voiceRecognition = nullptr;  // created on demand

  KivWordTable wordTable;        // the word list's words, keyed by word text
  KivProfileTable profileTable;  // all learner profiles, keyed by profile name
  char currentProfileName[kProfileNameSize] = "default";

  // When true, selecting a character activates all of its player-phrase labels; when false,
  // those of the current phrase key are activated on request.
  bool activateAllPlayerLabels = true;
  char currentMission[kMissionSize] = "";
  bool classroomMode = false;
  bool inGame = false;
  int gameMode = 0;
  bool guidanceActive = false;
  bool savedState = false;
  int dialogDisplayLevel = 7;
  int partOfSpeechFilter = 63;  // KivPartOfSpeechFilter bits; all six parts of speech
  int sortOrder = 0;            // a KivSortOrder value; 0 is alphabetical

  // The word texts of the word list in stepping order, owned by the word list (malloc'd,
  // as Keys() gives them); as many as wordTable held when they were taken.
  char** wordKeys = nullptr;

  // The goal phrases of all loaded dialogs in load order: a malloc'd array, grown by the
  // dialog loader, released by KivUninitialize. The phrases belong to their characters.
  KivPhrase** goals = nullptr;
  int goalCount = 0;

  int classroomConfidenceLevel = 0;
  unsigned int currentAudioHandle = 0xFFFFFFFFu;
  // Written by the recognizer thread, read by the host's thread.
  std::atomic<bool> recognizerRunning{false};
};

namespace kiv {

// The library's one state record.
KivState& state();

}  // namespace kiv

#endif
