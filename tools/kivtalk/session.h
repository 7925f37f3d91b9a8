#ifndef KIVTALK_SESSION_H
#define KIVTALK_SESSION_H

#include <functional>
#include <string>
#include <vector>

class KivCharacter;
class KivPhrase;

namespace kivtalk {

// What the learner sees of one part of a phrase. Texts are ISO 8859-1 as the library holds
// them; the user interfaces convert them for display.
struct PartView {
  std::string text;
  std::string translation;
  std::string phonetic;
  bool hasHelp = false;
  std::string helpWord;
  std::string helpPartOfSpeech;
  std::string helpTranslation;
  std::string helpText;
};

struct AnswerView {
  int index = 0;  // the answer's place among the responses
  std::string text;
  std::vector<PartView> parts;
  std::string statistics;  // "low / high / average / attempts", empty when never tried
  bool isGoal = false;
};

struct PhraseView {
  bool exists = false;  // false after the branch ended ("end") or with no character
  std::string character;
  std::string key;
  std::string text;
  std::vector<PartView> parts;
  std::string action;
  std::string audioFile;  // the clip's file as found on disk, empty without one
  bool isGoal = false;
  std::string goal;
  bool onlyEnd = false;  // the character's last word: no answer is expected
  std::vector<AnswerView> answers;
};

// One entry of the recogniser's n-best list.
struct Heard {
  std::string text;
  int confidence = 0;
  // The library's stand-in entry for an utterance the engine found no words in.
  bool nothing() const { return text == "--- NO RECOGNITION ---"; }
};

enum class Verdict {
  Matched,        // an expected answer was recognised; the conversation moved on
  ErrorResponse,  // recognised without confidence: the character asks again
  NotExpected,    // confidently heard, but none of the expected answers
  BranchEnded,    // the phrase's only way on was the end of the branch
  NothingHeard    // the recogniser reported no text
};

struct Outcome {
  std::vector<Heard> heard;
  Verdict verdict = Verdict::NothingHeard;
  int answer = -1;  // the answer matched
  std::string answerText;
  int score = 0;            // hundredths
  float confidence = 0.0F;  // KivGetConfidenceLevelResult: 0 to 1
  std::string reply;        // what the character said back when it asked again
  bool asText = false;      // an answer given as text without the speech engine: not scored
};

struct Tuning {
  float trailingSilence = 0;  // seconds
  int sensitivity = 0;
  int accuracy = 0;
  int threshold = 0;
  int confidenceLevel = 0;
};

enum class TuningSetting { TrailingSilence, Sensitivity, Accuracy, Threshold, ConfidenceLevel };

struct GoalView {
  std::string character;
  std::string text;
  bool complete = false;
};

struct CharacterView {
  int slot = 0;
  std::string name;
};

struct ProfileView {
  std::string name;
  std::string gameName;
  std::string translatedName;
  std::string phoneticName;
  bool male = false;
};

// The host's side of kivApi, shared by the plain, curses and demo front ends: it calls the
// library and hands back plain views, so that no front end touches a library record itself.
// Everything runs on the calling thread, as the library requires.
class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The game folder becomes the working directory: the library reads every path relative to
  // it. False when it holds no "Vorlant/data/dialogs".
  bool openGame(const std::string& dir, std::string* error);
  const std::string& gameDirectory() const { return gameDir_; }

  // Learners.
  std::vector<ProfileView> profiles();
  bool createProfile(const ProfileView& profile, std::string* error);
  bool selectProfile(const std::string& name, std::string* error);
  std::string profileName() const { return profile_; }
  std::vector<std::string> missions();  // missions with statistics of the current learner
  void setMission(const std::string& mission);
  std::string mission() const;

  // Dialogs: each character of the game folder, with progress after each one.
  using Progress = std::function<void(int done, int total, const std::string& what)>;
  int loadDialogs(const Progress& progress);
  // What the last loadDialogs has to say about the dialogs: one line for each that did not
  // load or will not play well (see dialog_notes.h).
  const std::vector<std::string>& loadNotes() const { return loadNotes_; }
  std::vector<CharacterView> characters();
  // Brings up the speech engine over the grammars of the loaded dialogs.
  bool startVoice(std::string* error);

  // The conversation.
  bool selectCharacter(int slot);
  void deselectCharacter();
  std::string characterName() const;
  PhraseView phrase();
  // The clip of part i (or the whole phrase for -1) as a file, empty without one.
  std::string characterAudio(int part);
  std::string answerAudio(int answer);
  // After the character's last word: marks the initiator completed and goes on with the
  // character's next conversation. False when the character has no further one to start.
  void finishBranch();
  // Ends the conversation here: the initiator is completed and the character has nothing
  // more to say until it is selected again (which opens its next conversation).
  void endConversation();

  // Listening and results. pollResult returns true with an outcome once the recogniser has
  // stored a result; it judges it with KivCheckVRResult, which clears it. When the library
  // answers with an error response, the character says it (outcome.reply) and its question
  // stands again: the phrase key returns to the phrase that was answered.
  void setListening(bool on);
  bool listening() const { return listening_; }
  float inputLevel();
  bool resultWaiting();
  bool pollResult(Outcome* outcome);
  bool voiceStarted() const { return voiceStarted_; }
  // Without the speech engine: expected answer i (an AnswerView::index), or the one whose text
  // was typed (ISO 8859-1, kept in outcome.heard), moves the conversation on as a recognised
  // answer would, goals included, but is not scored (see text_answers.h).
  Outcome answerAsText(int answer);
  Outcome answerAsText(const std::string& typed);

  // What a host offers besides: stepping, the lock, the display level, goals.
  void stepBack();
  void stepForward();
  bool toggleLock();
  bool locked();
  int toggleDisplayLevel();
  int displayLevel();
  void restorePreviousGoal();
  std::vector<GoalView> goals();
  // The summary line of the current character's statistics file and its records.
  std::string characterSummary();
  std::vector<std::string> characterRecords();

  // Tuning: changes wait for commit or undo.
  Tuning tuning();
  void setTuning(TuningSetting setting, double value);
  void commitTuning();
  void undoTuning();
  void setErrorResponses(bool on);

 private:
  std::string findSound(const char* fileName) const;
  AnswerView answerView(int i);

  std::string gameDir_;
  std::string profile_;
  bool voiceStarted_ = false;
  bool listening_ = true;
  std::vector<std::string> dialogNames_;
  std::vector<std::string> loadNotes_;
};

// Texts of the verdicts, for transcripts and the screen.
const char* verdictText(Verdict verdict);

}  // namespace kivtalk

#endif
