#ifndef KIVTALK_APP_H
#define KIVTALK_APP_H

#include <memory>
#include <string>

#include "audio_player.h"
#include "drill.h"
#include "library_output.h"
#include "session.h"
#include "speech_spool.h"

namespace kivtalk {

struct Options {
  std::string game;  // empty: the working directory if it is a game, else the sample game
  std::string profile;
  std::string mission = "mission1";
  bool missionChosen = false;  // --mission was given: no screen asks for one
  std::string character;       // name or 1-based number
  // A new learner to create (and use): name, sex, game name and its translation and
  // phonetic spelling.
  std::string newProfile;
  std::string sex = "female";
  std::string gameName;
  std::string translatedName;
  std::string phoneticName;
  bool typed = false;   // typed answers spoken by espeak-ng instead of a microphone
  std::string spool;    // the spool directory for typed answers (default: a new temporary one)
  bool sound = true;    // play the characters' clips when there is an output device
  std::string log;      // where the library's own lines go (default: nowhere)
  double timeout = 30;  // seconds to wait for a result of a typed or synthesised answer
  int drillWords = 5;   // words of the demo's drill
  std::string voice = "es";
  int wordsPerMinute = 140;
};

// Everything a front end works with: the options, the session over the library, the drill,
// the learner's synthesised voice and the player for the characters' clips.
struct App {
  Options options;
  LibraryOutput output;
  Session session;
  Drill drill;
  std::unique_ptr<SpeechSpool> spool;  // set when answers are typed (or the demo speaks)
  std::unique_ptr<AudioPlayer> player;
  bool textAnswers = false;  // the speech engine did not start: answers are matched as text

  // Where the answers come from, for the screen: "microphone", "typed (espeak-ng -> spool)".
  std::string inputDescription() const;
  bool typedInput() const { return spool != nullptr; }
};

// The game folder to use: the option, else the working directory when it is a game, else
// the bundled sample game.
std::string gameFolder(const std::string& option);

// Opens the game and sets up the answers' source: the spool with synthesised speech when
// typing (or when no capture device exists and KIV_AUDIO_IN is unset, with a notice in
// *notice), else the microphone or whatever KIV_AUDIO_IN names.
bool openApp(App& app, bool forceTyped, std::string* notice, std::string* error);
// The learner from the options: a new one created, a named one, or (when allowFirst) the
// first profile of the game. False with a message otherwise.
bool chooseLearner(App& app, bool allowFirst, std::string* error);
// The slot of the character named by the options (name or 1-based number), -1 if none.
int characterSlot(Session& session, const std::string& nameOrNumber);

// Waits up to the options' timeout for a conversation result; false when none came.
bool waitForOutcome(App& app, Outcome* outcome);
bool waitForDrillOutcome(App& app, DrillOutcome* outcome);

}  // namespace kivtalk

#endif
