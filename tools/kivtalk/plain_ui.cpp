/*
 * Runs a conversation or a word drill as a loop over text lines from standard input and prints
 * what happens as a transcript. While no input arrives, the same loop looks for recognition
 * results, so spoken and typed turns meet in one place. Commands act on the session or the drill
 * held in the App. Answers given as text go through one routine, which has them judged as text,
 * has them spoken, or refuses them. A judged conversation answer ends in one common step that
 * prints the outcome, shows the current phrase and plays its clip.
 */
#include "plain_ui.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "stats_report.h"
#include "text.h"
#include "text_answers.h"
#include "transcript.h"

namespace kivtalk {
namespace {

constexpr const char* kHelp =
    "commands (one a line):\n"
    "  say N             speak expected answer N (typed-answer mode: espeak-ng speaks it)\n"
    "  type TEXT         type an answer; espeak-ng speaks it into the recogniser\n"
    "  show              the character's current phrase and the expected answers\n"
    "  characters        the loaded characters;  talk N|NAME  talk to one\n"
    "  back, forward     step through the conversation's history\n"
    "  lock              lock or release the phrase key\n"
    "  level             next dialog display level (0 text, 1 + phonetic, 2 + translation)\n"
    "  goal              back to the previous goal\n"
    "  end               finish this conversation and start the character's next one\n"
    "  listen on|off     switch listening on or off\n"
    "  set silence|sensitivity|accuracy|threshold|confidence VALUE, commit, undo, settings\n"
    "  goals, stats      the goals; the statistics of the current character\n"
    "  drill             classroom drill over the word list; then next, prev, word,\n"
    "                    order alphabetical|random|dialog|due, filter character N, filter pos NAME,\n"
    "                    leave\n"
    "  wait [SECONDS]    wait for what the microphone hears\n"
    "  quit\n";

class PlainUi {
 public:
  // The App is held by reference and must outlive this object. The transcript takes
  // app.output.out() because, after a redirect, standard output itself leads to the log.
  explicit PlainUi(App& app) : app_(app), out_(app.output.out()) {}
  int run();

 private:
  // Returns false for quit and exit only, which ends run(); an unknown or failed command still
  // returns true.
  bool command(const std::string& line);
  void show() { out_.phrase(app_.session.phrase(), app_.session.displayLevel()); }
  // The text is ISO 8859-1, as the session holds it, and is converted to UTF-8 only for printing.
  void speakAndJudge(const std::string& latin1);
  void checkResults();
  void afterOutcome(const Outcome& outcome);
  bool talkTo(const std::string& who);
  void drillCommand(const std::string& verb, std::istringstream& rest);

  App& app_;
  Transcript out_;
};

// Returns 1 when the starting character cannot be selected, and 0 after quit or at the end of the
// input.
int PlainUi::run() {
  Session& session = app_.session;
  out_.line("kivtalk: the game in " + session.gameDirectory() + ", learner " + toUtf8(session.profileName()) +
            ", mission " + toUtf8(session.mission()));
  out_.line("answers: " + app_.inputDescription() + (app_.typedInput() ? "  [typed-answer fallback]" : ""));
  // The last progress call carries an empty name, which tells the end of loading from the turn of
  // a character.
  session.loadDialogs([&](int done, int total, const std::string& name) {
    out_.progress(name.empty() ? "dialogs loaded" : "loading " + name, done, total);
  });
  for (const std::string& note : session.loadNotes()) out_.line("kivtalk: " + note);
  std::string reason;
  // A speech engine that does not start is no reason to stop: the reason becomes a notice and the
  // conversation goes on.
  if (!startSpeech(app_, &reason)) {
    for (const std::string& line : textAnswersNotice(reason)) out_.line(line);
  }
  command("characters");
  if (!talkTo(app_.options.character)) return 1;
  std::string pending;
  bool ended = false;
  // More input is read only when pending holds no full line, so at the end of the input at most an
  // unfinished line is left, and the loop makes one more pass for it.
  while (!ended || !pending.empty()) {
    const std::size_t newline = pending.find('\n');
    if (newline != std::string::npos) {
      // One line is taken per pass. With "show\nsa" in pending, the newline is at 4, "show" is
      // run, five characters are erased and "sa" waits for the rest of its line.
      const std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (!command(line)) return 0;
      continue;
    }
    // The input ended without a final newline: what is left counts as a last command, and the loop
    // stops whatever that command returns.
    if (ended) {
      command(pending);
      break;
    }
    // Between commands the microphone may hear an answer: look for results while waiting.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // Waits at most 50 milliseconds. Zero means that no input came and a negative value that the
    // wait failed or was interrupted; either way results are checked and the loop tries again.
    if (::poll(&input, 1, 50) <= 0) {
      checkResults();
      continue;
    }
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero bytes mark the end of the input and a negative count an error; both end the reading.
    if (got <= 0) {
      ended = true;
    } else {
      pending.append(buffer, static_cast<std::size_t>(got));
    }
  }
  return 0;
}

// A negative slot means that nothing matched the name or number. On failure the character selected
// before stays selected; run() gives up then, while the talk command only prints the message.
bool PlainUi::talkTo(const std::string& who) {
  const int slot = characterSlot(app_.session, who);
  if (slot < 0 || !app_.session.selectCharacter(slot)) {
    out_.line("kivtalk: no character \"" + who + "\" (characters lists them)");
    return false;
  }
  out_.line("== talking to " + toUtf8(app_.session.characterName()) + " ==");
  show();
  if (app_.player) app_.player->play(app_.session.phrase().audioFile);
  return true;
}

// Runs for every judged conversation answer, matched or not. The phrase is read afresh, so what is
// shown and played is whatever the judgement left current.
void PlainUi::afterOutcome(const Outcome& outcome) {
  out_.outcome(outcome);
  show();
  if (app_.player) app_.player->play(app_.session.phrase().audioFile);
}

void PlainUi::checkResults() {
  if (app_.drill.active()) {
    DrillOutcome outcome;
    if (app_.drill.pollResult(&outcome)) {
      out_.drillOutcome(outcome);
      out_.word(app_.drill.current());
    }
    // Returns even when no drill result was waiting. Otherwise the session could take a word
    // spoken for the drill and judge it as an answer in the conversation.
    return;
  }
  Outcome outcome;
  if (app_.session.pollResult(&outcome)) afterOutcome(outcome);
}

// The order of the tests matters: text judging needs no recogniser and is tried first, then input
// that cannot be typed is refused, and only then is the text spoken.
void PlainUi::speakAndJudge(const std::string& latin1) {
  if (app_.textAnswers) {
    if (app_.drill.active()) {
      out_.line("kivtalk: the drill needs the speech engine, which did not start");
      return;
    }
    out_.line("learner (typed): " + toUtf8(latin1));
    afterOutcome(app_.session.answerAsText(latin1));
    return;
  }
  if (!app_.typedInput()) {
    out_.line("kivtalk: answers come from " + app_.inputDescription() + "; start with --typed to type them");
    return;
  }
  out_.learnerSaid(latin1, true);
  // From here on a typed answer takes the road of a spoken one: it is played into the recogniser,
  // and the result is awaited for the drill or the conversation.
  if (!app_.spool->speak(latin1)) {
    out_.line("kivtalk: espeak-ng could not speak that");
    return;
  }
  if (app_.drill.active()) {
    DrillOutcome outcome;
    if (!waitForDrillOutcome(app_, &outcome)) {
      out_.line("  (no result within the time limit)");
      return;
    }
    out_.drillOutcome(outcome);
    if (app_.drill.order() == DrillOrder::Due)
      out_.line("due now: " + std::to_string(app_.drill.dueCount()) + " words");
    out_.word(app_.drill.current());
    return;
  }
  Outcome outcome;
  // A missing result is explained by the listening state, since waiting longer would not help
  // while listening is off.
  if (!waitForOutcome(app_, &outcome)) {
    out_.line(app_.session.listening() ? "  (no result within the time limit)"
                                       : "  (not listening: listen on)");
    return;
  }
  afterOutcome(outcome);
}

bool PlainUi::command(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  Session& session = app_.session;
  if (verb.empty() || verb[0] == '#') return true;
  if (verb == "quit" || verb == "exit") return false;
  // In a drill "say" means the word shown, outside it a numbered answer, so the drill is asked
  // first. "type" is not caught here because speakAndJudge looks at the drill itself. Without a
  // drill, verbs such as "next" end as unknown commands.
  if (app_.drill.active() && (verb == "next" || verb == "prev" || verb == "word" || verb == "order" ||
                              verb == "filter" || verb == "leave" || verb == "say")) {
    drillCommand(verb, words);
    return true;
  }
  if (verb == "help") {
    std::fputs(kHelp, out_.stream());
  } else if (verb == "show") {
    show();
  } else if (verb == "say") {
    // A missing or unreadable number leaves 0 here, which the range test below refuses.
    int number = 0;
    words >> number;
    const PhraseView phrase = session.phrase();
    if (number < 1 || number > static_cast<int>(phrase.answers.size())) {
      out_.line("kivtalk: no answer " + std::to_string(number));
    } else if (app_.textAnswers) {
      // The number counts the answers listed, while answer.index is the library's own slot. If
      // slot 0 is empty and slot 1 is filled, "say 1" picks the first entry, whose index is 1.
      const AnswerView& answer = phrase.answers[static_cast<std::size_t>(number - 1)];
      out_.line("learner (picks " + std::to_string(number) + "): " + toUtf8(answer.text));
      afterOutcome(session.answerAsText(answer.index));
    } else {
      speakAndJudge(phrase.answers[static_cast<std::size_t>(number - 1)].text);
    }
  } else if (verb == "type") {
    std::string text;
    // Takes the rest of the line with its inner spaces; only the blanks before the text are cut. A
    // line of blanks gives an empty answer.
    std::getline(words, text);
    const std::size_t start = text.find_first_not_of(' ');
    speakAndJudge(toLatin1(start == std::string::npos ? "" : text.substr(start)));
  } else if (verb == "characters") {
    std::string list;
    for (const CharacterView& c : session.characters())
      list += (list.empty() ? "" : ", ") + std::to_string(c.slot + 1) + ". " + toUtf8(c.name);
    out_.line("characters: " + list);
  } else if (verb == "talk") {
    std::string who;
    words >> who;
    talkTo(toLatin1(who));
  } else if (verb == "back") {
    session.stepBack();
    show();
  } else if (verb == "forward") {
    session.stepForward();
    show();
  } else if (verb == "lock") {
    out_.line(session.toggleLock() ? "phrase key locked" : "phrase key released");
  } else if (verb == "level") {
    out_.line("display level " + std::to_string(session.toggleDisplayLevel()));
    show();
  } else if (verb == "goal") {
    session.restorePreviousGoal();
    show();
  } else if (verb == "end") {
    session.finishBranch();
    show();
  } else if (verb == "listen") {
    std::string state;
    words >> state;
    session.setListening(state != "off");
    out_.line(session.listening() ? "listening" : "not listening");
  } else if (verb == "set") {
    static const std::map<std::string, TuningSetting> settings = {
        {"silence", TuningSetting::TrailingSilence},
        {"sensitivity", TuningSetting::Sensitivity},
        {"accuracy", TuningSetting::Accuracy},
        {"threshold", TuningSetting::Threshold},
        {"confidence", TuningSetting::ConfidenceLevel}};
    std::string name;
    double value = 0;
    words >> name >> value;
    const auto found = settings.find(name);
    // The stream fails when the value is missing or not a number, so "set silence" alone prints
    // the usage and changes nothing.
    if (found == settings.end() || !words) {
      out_.line("kivtalk: set silence|sensitivity|accuracy|threshold|confidence VALUE");
    } else {
      session.setTuning(found->second, value);
      out_.tuning(session.tuning());
      out_.line("(not in force until commit; undo returns to the committed values)");
    }
  } else if (verb == "commit") {
    session.commitTuning();
    out_.tuning(session.tuning());
  } else if (verb == "undo") {
    session.undoTuning();
    out_.tuning(session.tuning());
  } else if (verb == "settings") {
    out_.tuning(session.tuning());
  } else if (verb == "goals") {
    out_.goals(session.goals());
  } else if (verb == "stats") {
    const std::string summary = session.characterSummary();
    out_.line(summary.empty() ? "no statistics (no learner or no character)"
                              : "statistics: " + toUtf8(summary));
    for (const std::string& row : statisticsTable(session.characterRecords())) out_.line("  " + row);
  } else if (verb == "drill") {
    const int count = app_.drill.enter([&](int done, int total, const std::string&) {
      out_.progress("building the word list", done, total);
    });
    out_.line("drill: " + std::to_string(count) + " words, " + orderName(app_.drill.order()) + " order");
    out_.line("due now: " + std::to_string(app_.drill.dueCount()) + " words");
    out_.word(app_.drill.current());
  } else if (verb == "wait" && app_.textAnswers) {
    out_.line("kivtalk: nothing is heard without the speech engine: say N or type TEXT answers");
  } else if (verb == "wait") {
    // Without a number the stream is already at its end and seconds keeps the configured timeout.
    // waitForOutcome takes no duration, so the option is changed for this one wait and put back
    // afterwards.
    double seconds = app_.options.timeout;
    words >> seconds;
    const double saved = app_.options.timeout;
    app_.options.timeout = seconds;
    Outcome outcome;
    if (waitForOutcome(app_, &outcome)) afterOutcome(outcome);
    app_.options.timeout = saved;
  } else {
    out_.line("kivtalk: unknown command \"" + verb + "\" (help lists the commands)");
  }
  return true;
}

void PlainUi::drillCommand(const std::string& verb, std::istringstream& rest) {
  Drill& drill = app_.drill;
  if (verb == "next") {
    out_.word(drill.next());
  } else if (verb == "prev") {
    out_.word(drill.previous());
  } else if (verb == "word") {
    out_.word(drill.current());
  } else if (verb == "say") {
    speakAndJudge(drill.current().text);
  } else if (verb == "order") {
    std::string name;
    rest >> name;
    // Any other name, or none, selects the alphabetical order.
    drill.setOrder(name == "random"   ? DrillOrder::Random
                   : name == "dialog" ? DrillOrder::DialogOrder
                   : name == "due"    ? DrillOrder::Due
                                      : DrillOrder::Alphabetical);
    out_.line(std::string("order: ") + orderName(drill.order()));
    if (drill.order() == DrillOrder::Due)
      out_.line("due now: " + std::to_string(drill.dueCount()) + " words");
    out_.word(drill.current());
  } else if (verb == "filter") {
    std::string kind;
    std::string which;
    rest >> kind >> which;
    // Both filters are toggles: giving the same command twice brings back the first state.
    // Anything but "character" as the kind is looked up among the parts of speech.
    if (kind == "character") {
      const int slot = characterSlot(app_.session, toLatin1(which));
      drill.toggleCharacter(slot);
      out_.line("words of " + which + (drill.characterOn(slot) ? ": shown" : ": hidden"));
    } else {
      for (const PartOfSpeechBit& bit : partsOfSpeech()) {
        if (which == bit.name) {
          drill.togglePartOfSpeech(bit.bit);
          out_.line(std::string(bit.name) +
                    ((drill.partOfSpeechFilter() & bit.bit) != 0 ? ": shown" : ": hidden"));
        }
      }
    }
    out_.line("drill: " + std::to_string(drill.shownCount()) + " of " + std::to_string(drill.wordCount()) +
              " words shown");
    // Moves on instead of showing the current word, which the changed filter may have hidden.
    out_.word(drill.next());
  } else if (verb == "leave") {
    drill.leave();
    // The name must be read before the character is deselected, as it is the only record of whom
    // to return to; talkTo then selects that character anew.
    const std::string name = app_.session.characterName();
    app_.session.deselectCharacter();
    talkTo(name);
  }
}

}  // namespace

int runPlain(App& app) { return PlainUi(app).run(); }

}  // namespace kivtalk
