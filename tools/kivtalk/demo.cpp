/*
 * Runs an unattended session and writes it to a transcript: dialogs are loaded, speech is started,
 * one conversation is held, then goals, a drill and statistics follow. The conversation and the
 * drill share a cycle: show a phrase or word, speak the answer through app.spool, wait for the
 * outcome and let it decide what comes next. When app.textAnswers is set, the conversation submits
 * answers by index instead and the drill is left out.
 */
#include "demo.h"

#include <set>

#include "stats_report.h"
#include "text.h"
#include "text_answers.h"
#include "transcript.h"

namespace kivtalk {
namespace {

// Bounds a dialog that goes round in a loop. The closing phrase has to come up within these 16
// passes, so at most 15 answers can precede it; a missed answer uses up a pass too.
constexpr int kMostTurns = 16;

// The learner's choice: the first answer not given yet in this conversation (so that the
// conversation moves through the dialog instead of going round a loop) and not just missed
// here (a learner who is not understood says something else).
const AnswerView* chooseAnswer(const PhraseView& phrase, const std::set<std::string>& given,
                               const std::set<std::string>& missed) {
  // With answers A, B and C, A given and B missed, this pass returns C. Were C given as well, the
  // second pass would return A: repeating an answer is allowed, retrying a missed one is not. The
  // result points into phrase.answers, so the phrase must outlive its use.
  for (const AnswerView& answer : phrase.answers) {
    if (given.count(answer.text) == 0 && missed.count(answer.text) == 0) return &answer;
  }
  for (const AnswerView& answer : phrase.answers) {
    if (missed.count(answer.text) == 0) return &answer;
  }
  return nullptr;
}

bool playConversation(App& app, Transcript& out) {
  Session& session = app.session;
  std::set<std::string> given;
  std::set<std::string> missed;  // at the current phrase
  for (int turn = 0; turn < kMostTurns; ++turn) {
    const PhraseView phrase = session.phrase();
    out.phrase(phrase, session.displayLevel());
    if (app.player) app.player->play(phrase.audioFile);
    // The phrase has already been shown and played, so a closing line is not lost. The returns of
    // false further down skip finishBranch.
    if (!phrase.exists || phrase.onlyEnd || phrase.answers.empty()) {
      session.finishBranch();
      out.line("(conversation complete)");
      return true;
    }
    const AnswerView* answer = chooseAnswer(phrase, given, missed);
    if (answer == nullptr) {
      out.line("(none of the answers was understood: the demo stops here)");
      return false;
    }
    // A text answer counts as given whatever its outcome, so missed stays empty in this mode and
    // the spool is not used.
    if (app.textAnswers) {
      out.line("learner (picks " + std::to_string(answer->index + 1) + "): " + toUtf8(answer->text));
      const Outcome outcome = session.answerAsText(answer->index);
      out.outcome(outcome);
      given.insert(answer->text);
      continue;
    }
    out.learnerSaid(answer->text, true);
    if (!app.spool->speak(answer->text)) {
      out.line("espeak-ng could not speak the answer");
      return false;
    }
    Outcome outcome;
    if (!waitForOutcome(app, &outcome)) {
      out.line("  (no result within the time limit)");
      return false;
    }
    out.outcome(outcome);
    // Clearing the set after a match lets the same wording be tried at a later phrase. If a phrase
    // with three answers stays current and all three are missed, the fourth pass finds no answer
    // and stops.
    if (outcome.verdict == Verdict::Matched) {
      given.insert(answer->text);
      missed.clear();
    } else {
      missed.insert(answer->text);
    }
  }
  return false;
}

void playDrill(App& app, Transcript& out) {
  const int words = app.drill.enter(
      [&](int done, int total, const std::string&) { out.progress("building the word list", done, total); });
  // The words as the dialogs bring them, the learner's own answers among them.
  app.drill.setOrder(DrillOrder::DialogOrder);
  out.line("== Drill: " + std::to_string(words) + " words, " + orderName(app.drill.order()) + " order ==");
  WordView word = app.drill.current();
  for (int i = 0; i < app.options.drillWords && word.exists; ++i) {
    out.word(word);
    if (app.player) app.player->play(word.audioFile);
    out.learnerSaid(word.text, true);
    DrillOutcome outcome;
    // A failed speak skips the wait. Either failure costs only this word, whereas in the
    // conversation it ends the run.
    if (!app.spool->speak(word.text) || !waitForDrillOutcome(app, &outcome)) {
      out.line("  (no result within the time limit)");
      word = app.drill.next();
      continue;
    }
    out.drillOutcome(outcome);
    // A said word moves the drill on by itself; a missed one is passed over here.
    word = outcome.matched ? app.drill.current() : app.drill.next();
  }
  app.drill.leave();
}

}  // namespace

int runDemo(App& app) {
  Transcript out(app.output.out());
  Session& session = app.session;
  out.line("kivtalk demo: the game in " + session.gameDirectory());
  out.line("learner " + toUtf8(session.profileName()) + ", mission " + toUtf8(session.mission()));
  out.line("answers: " + app.inputDescription());
  const int loaded = session.loadDialogs([&](int done, int total, const std::string& name) {
    out.progress(name.empty() ? "dialogs loaded" : "loading " + name, done, total);
  });
  for (const std::string& note : session.loadNotes()) out.line("kivtalk: " + note);
  std::string characters;
  for (const CharacterView& c : session.characters())
    characters += (characters.empty() ? "" : ", ") + std::to_string(c.slot + 1) + ". " + toUtf8(c.name);
  out.line("characters (" + std::to_string(loaded) + "): " + characters);
  std::string reason;
  if (!startSpeech(app, &reason)) {
    out.line("kivtalk: " + reason);
    out.line("kivtalk: the demo goes on picking its answers as text, not scored by voice.");
  }
  const int slot = characterSlot(session, app.options.character);
  // The sign is tested first so that a negative slot never reaches selectCharacter.
  if (slot < 0 || !session.selectCharacter(slot)) {
    out.line("kivtalk: no character \"" + app.options.character + "\"");
    return 1;
  }
  out.line("");
  out.line("== Conversation with " + toUtf8(session.characterName()) + " ==");
  const bool complete = playConversation(app, out);
  const std::string talkedTo = session.characterName();
  out.line("");
  out.goals(session.goals());
  session.deselectCharacter();
  out.line("");
  // playDrill speaks every word through app.spool, so it has no text counterpart.
  if (!app.textAnswers) {
    playDrill(app, out);
    out.line("");
  }
  out.line("== Statistics of " + toUtf8(session.profileName()) + " ==");
  printStatistics(session, out.stream(), StatisticsDetail::Summary);
  if (app.textAnswers) {
    out.line("");
    out.line("Note: " + reason + ".");
    out.line(
        "The demo picked its answers as text: nothing was heard or scored by voice, and the drill "
        "was left out.");
  }
  // Status 2 stands for a conversation that began but did not finish: no answer left to try, a
  // failed speak, no outcome in time, or all passes used.
  return complete ? 0 : 2;
}

}  // namespace kivtalk
