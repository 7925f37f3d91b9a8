#include "curses_ui.h"

#include <curses.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "text.h"
#include "text_answers.h"
#include "transcript.h"

namespace kivtalk {
namespace {

constexpr int kEscape = 27;
constexpr int kTickMs = 50;
// The smallest terminal the screens fit: every key line fits 80 columns, and a phrase of two
// parts with three answers, what was heard and the verdict fit 20 lines.
constexpr int kMinColumns = 80;
constexpr int kMinLines = 20;

// Writes a UTF-8 text at (y, x), cut at the screen's edge (never inside a character).
void putUtf8(int y, int x, const std::string& utf8, attr_t attributes = A_NORMAL) {
  if (y < 0 || y >= LINES || x >= COLS) return;
  std::size_t end = 0;
  for (int columns = 0; end < utf8.size(); ++end) {
    if ((static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) continue;
    if (columns++ == COLS - x) break;
  }
  attron(attributes);
  mvaddstr(y, x, utf8.substr(0, end).c_str());
  attroff(attributes);
}

// Writes an ISO 8859-1 text (as the library holds its texts).
void put(int y, int x, const std::string& latin1, attr_t attributes = A_NORMAL) {
  putUtf8(y, x, toUtf8(latin1), attributes);
}

// Pads an ISO 8859-1 text to a width (one byte is one column there).
std::string padded(const std::string& latin1, std::size_t width) {
  return latin1.size() >= width ? latin1 + "  " : latin1 + std::string(width - latin1.size(), ' ');
}

// What the display level shows.
std::string levelText(int level) {
  std::string text = "display " + std::to_string(level) + ": text";
  if (levelShowsPhonetic(level)) text += " + phonetic";
  if (levelShowsTranslation(level)) text += " + translation";
  return text;
}

// A UTF-8 text as lines of at most width bytes, broken at spaces where it can be and never
// inside a character.
std::vector<std::string> wrapped(const std::string& utf8, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = utf8.size() - at <= width ? utf8.size() : utf8.rfind(' ', at + width);
    if (end == std::string::npos || end <= at) {
      end = at + width;
      while (end > at + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    }
    lines.push_back(utf8.substr(at, end - at));
    at = utf8.find_first_not_of(' ', end);
  }
  return lines;
}

// Below the smallest size the screens work at, this notice stands instead of them. True
// when the terminal is large enough.
bool fitsOrNotice() {
  if (COLS >= kMinColumns && LINES >= kMinLines) return true;
  erase();
  const std::string lines[] = {"The terminal is too small for kivtalk:",
                               std::to_string(COLS) + "x" + std::to_string(LINES) + ", it needs " +
                                   std::to_string(kMinColumns) + "x" + std::to_string(kMinLines) +
                                   " (columns x lines).",
                               "Make the window larger, or run kivtalk --plain.", "q quits."};
  int y = 0;
  for (const std::string& line : lines) {
    for (std::size_t at = 0; at < line.size() && y < LINES; at += static_cast<std::size_t>(std::max(1, COLS)))
      putUtf8(y++, 0, line.substr(at, static_cast<std::size_t>(std::max(1, COLS))), A_BOLD);
  }
  refresh();
  return false;
}

// One line of the conversation screen. When the screen is short, the lines of higher
// priority numbers go first: help entries, then translations and scores.
struct ScreenRow {
  int indent = 0;
  std::string utf8;
  attr_t attributes = A_NORMAL;
  int priority = 0;  // 0: always shown
};

constexpr const char* kConversationKeys[] = {
    "1-9        say answer N (typed answers: espeak-ng speaks it)",
    "t          type an answer",
    "<- ->      step back and forth in the conversation's history",
    "k          lock or release the phrase key",
    "d          next display level: 0 text, 1 + phonetic spelling, 2 + translation",
    "g          back to the previous goal",
    "m          listening on or off",
    "p          play the character's clip again",
    "s          recognition settings (+/- change, c commit, u undo)",
    "o          the goals",
    "i          the character's statistics",
    "w          the classroom drill of the dialogs' words",
    "e          end this conversation",
    "n          the character's next conversation",
    "c          talk to another character",
    "?          this list",
    "q          quit"};

// A bar of `width` cells, filled to fraction (0 to 1).
std::string bar(double fraction, int width) {
  const int filled = std::max(0, std::min(width, static_cast<int>(std::lround(fraction * width))));
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

class CursesUi {
 public:
  explicit CursesUi(App& app) : app_(app), session_(app.session) {}
  int run();

 private:
  // Screens before the conversation.
  bool chooseLearner();
  bool chooseMission();
  bool load();
  int chooseCharacter();
  // The conversation and its overlays.
  void conversation();
  void drawConversation();
  void drawStatusLines(int top);
  void handleOutcome(const Outcome& outcome);
  void speak(const std::string& latin1);
  // Plays a clip on the learner's request, or says why nothing plays.
  void play(const std::string& file);
  void settingsScreen();
  // title in ISO 8859-1, lines in UTF-8.
  void listScreen(const std::string& title, const std::vector<std::string>& lines);
  void drill();
  void drawDrill(const WordView& word);
  // Small pieces.
  int menu(const std::string& title, const std::vector<std::string>& items, int selected);
  std::string prompt(const std::string& question, const std::string& initial = "");
  void progressScreen(const std::string& title, int done, int total, const std::string& what);
  void message(const std::string& latin1) { messages_.push_back(latin1); }

  App& app_;
  Session& session_;
  std::vector<std::string> messages_;  // what happened last, shown under the answers
};

int CursesUi::menu(const std::string& title, const std::vector<std::string>& items, int selected) {
  keypad(stdscr, TRUE);
  timeout(-1);
  while (true) {
    if (!fitsOrNotice()) {
      if (getch() == 'q') return -1;
      continue;
    }
    erase();
    put(0, 0, title, A_BOLD);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      put(2 + i, 2, items[static_cast<std::size_t>(i)], i == selected ? A_REVERSE : A_NORMAL);
    put(LINES - 1, 0, "up/down choose, Enter take, q quit");
    refresh();
    const int key = getch();
    if (key == KEY_UP && selected > 0) --selected;
    if (key == KEY_DOWN && selected + 1 < static_cast<int>(items.size())) ++selected;
    if (key == '\n' || key == KEY_ENTER) return selected;
    if (key == 'q' || key == kEscape) return -1;
  }
}

std::string CursesUi::prompt(const std::string& question, const std::string& initial) {
  timeout(-1);
  std::string text = toLatin1(initial);
  while (true) {
    move(LINES - 2, 0);
    clrtoeol();
    std::string line = question;
    line += ": ";
    line += text;
    put(LINES - 2, 0, line, A_BOLD);
    refresh();
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == KEY_CODE_YES) {
      if (key == KEY_BACKSPACE && !text.empty()) text.pop_back();
      if (key == KEY_ENTER) break;
      continue;
    }
    if (key == '\n') break;
    if (key == kEscape) return "";
    if ((key == 127 || key == 8) && !text.empty()) {
      text.pop_back();
    } else if (key >= 32 && key <= 255) {
      text.push_back(static_cast<char>(key));  // the learner's text, as ISO 8859-1
    }
  }
  move(LINES - 2, 0);
  clrtoeol();
  return text;
}

void CursesUi::progressScreen(const std::string& title, int done, int total, const std::string& what) {
  erase();
  put(0, 0, title, A_BOLD);
  put(2, 2,
      bar(total > 0 ? static_cast<double>(done) / total : 1.0, 40) + " " + std::to_string(done) + "/" +
          std::to_string(total));
  put(3, 2, what);
  refresh();
}

bool CursesUi::chooseLearner() {
  std::string error;
  if (!app_.options.profile.empty() || !app_.options.newProfile.empty()) {
    if (kivtalk::chooseLearner(app_, false, &error)) return true;
    message(error);
  }
  while (true) {
    const std::vector<ProfileView> profiles = session_.profiles();
    std::vector<std::string> items;
    items.reserve(profiles.size() + 1);
    for (const ProfileView& p : profiles)
      items.push_back(p.name + "  (" + p.gameName + ", " + (p.male ? "male" : "female") + ")");
    items.emplace_back("+ a new learner");
    const int choice =
        menu("kivtalk - who is learning?" + (messages_.empty() ? "" : "   " + messages_.back()), items, 0);
    if (choice < 0) return false;
    if (choice < static_cast<int>(profiles.size())) {
      if (session_.selectProfile(profiles[static_cast<std::size_t>(choice)].name, &error)) return true;
      message(error);
      continue;
    }
    ProfileView profile;
    profile.name = prompt("profile name (one word)");
    if (profile.name.empty()) continue;
    profile.male = prompt("sex (male or female)", "female") == "male";
    profile.gameName = prompt("name in the game", profile.name);
    profile.translatedName = prompt("its translation", profile.gameName);
    profile.phoneticName = prompt("its phonetic spelling", profile.gameName);
    if (session_.createProfile(profile, &error) && session_.selectProfile(profile.name, &error)) return true;
    message(error);
  }
}

bool CursesUi::chooseMission() {
  if (app_.options.missionChosen) {
    session_.setMission(app_.options.mission);
    return true;
  }
  std::vector<std::string> missions = session_.missions();
  std::vector<std::string> items = missions;
  items.push_back("+ a new mission");
  const int choice = menu("Mission of " + session_.profileName(), items, 0);
  if (choice < 0) return false;
  if (choice < static_cast<int>(missions.size())) {
    session_.setMission(missions[static_cast<std::size_t>(choice)]);
  } else {
    const std::string name = prompt("mission name", app_.options.mission);
    session_.setMission(name.empty() ? app_.options.mission : name);
  }
  return true;
}

bool CursesUi::load() {
  session_.loadDialogs([&](int done, int total, const std::string& name) {
    progressScreen("Loading the dialogs", done, total, name.empty() ? "done" : "reading " + name);
  });
  if (!session_.loadNotes().empty()) listScreen("Notes on the dialogs", session_.loadNotes());
  progressScreen("Starting the speech engine", 0, 1, "");
  std::string reason;
  if (!startSpeech(app_, &reason)) {
    // Said once, in full; the status line keeps saying that answers are taken as text.
    std::vector<std::string> lines = wrapped(reason, static_cast<std::size_t>(std::max(20, COLS - 4)));
    lines.insert(lines.end(), {"", "kivtalk goes on with typed answers: 1-9 picks an answer, t types one.",
                               "It is matched as text and moves the conversation on.",
                               "Answers are not scored by voice, and the drill needs the speech engine."});
    listScreen("The speech engine did not start", lines);
  }
  return true;
}

int CursesUi::chooseCharacter() {
  std::vector<std::string> items;
  const std::vector<CharacterView> characters = session_.characters();
  items.reserve(characters.size());
  for (const CharacterView& c : characters) items.push_back(c.name);
  const int choice = menu("Talk to whom?", items, 0);
  return choice < 0 ? -1 : characters[static_cast<std::size_t>(choice)].slot;
}

void CursesUi::drawStatusLines(int top) {
  const int level = session_.displayLevel();
  std::string status = "learner " + session_.profileName() + "  mission " + session_.mission() + "  " +
                       levelText(level) + (session_.locked() ? "  [key locked]" : "") +
                       (session_.listening() ? "  [listening]" : "  [not listening]");
  if (app_.textAnswers) status.erase(status.rfind("  ["));  // nothing listens without the engine
  put(top, 0, status, A_REVERSE);
  std::string input = app_.typedInput() ? "answers: TYPED (espeak-ng speaks them)  "
                                        : "answers: " + app_.inputDescription() + "  ";
  if (session_.listening()) input += "input " + bar(session_.inputLevel(), 20);
  if (app_.textAnswers) input = "answers: AS TEXT (no speech engine: not scored by voice)";
  put(top + 1, 0, input, app_.typedInput() || app_.textAnswers ? A_BOLD : A_NORMAL);
}

void CursesUi::drawConversation() {
  if (!fitsOrNotice()) return;
  erase();
  const PhraseView phrase = session_.phrase();
  const int level = session_.displayLevel();
  drawStatusLines(0);
  std::vector<ScreenRow> rows;
  auto add = [&](int indent, const std::string& latin1, attr_t attributes = A_NORMAL, int priority = 0) {
    rows.push_back({indent, toUtf8(latin1), attributes, priority});
  };
  if (!phrase.exists) {
    add(0, phrase.character + " has nothing more to say here: n starts " + phrase.character +
               "'s next conversation, c talks to another character.");
  } else {
    add(0, phrase.character + " says:" + (phrase.isGoal ? "   goal: " + phrase.goal : ""), A_BOLD);
    for (const PartView& part : phrase.parts) {
      std::string row = padded(part.text, 28);
      if (levelShowsTranslation(level)) row += padded(part.translation, 30);
      if (levelShowsPhonetic(level) && !part.phonetic.empty()) row += "[" + part.phonetic + "]";
      add(2, row);
    }
    add(0, "");
    if (phrase.onlyEnd || phrase.answers.empty()) {
      add(0, "No answer is expected: e ends this conversation, n starts the next.", A_BOLD);
    } else {
      add(0, "You may answer:", A_BOLD);
      int number = 1;
      for (const AnswerView& answer : phrase.answers) {
        rows.push_back(
            {2, toUtf8(padded(
                    std::to_string(number++) + ". " + answer.text + (answer.isGoal ? "  [goal]" : ""), 44)) +
                    answerScores(answer.statistics)});
        std::string detail;
        if (levelShowsTranslation(level)) {
          for (const PartView& p : answer.parts) detail += (detail.empty() ? "" : " ") + p.translation;
        }
        if (levelShowsPhonetic(level)) {
          std::string phonetic;
          for (const PartView& p : answer.parts) phonetic += (phonetic.empty() ? "" : " ") + p.phonetic;
          detail += (detail.empty() ? "[" : "  [") + phonetic + "]";
        }
        if (!detail.empty()) add(5, detail, A_DIM, 1);
        for (const PartView& p : answer.parts) {
          if (p.hasHelp)
            add(5,
                "help: " + p.helpWord + " (" + p.helpPartOfSpeech + ") = " + p.helpTranslation + ": " +
                    p.helpText,
                A_DIM, 2);
        }
      }
    }
  }
  if (!messages_.empty()) add(0, "");
  for (const std::string& m : messages_) add(0, m);
  // The status lines and a blank above, the key line below.
  const auto room = static_cast<std::size_t>(std::max(0, LINES - 4));
  for (int drop = 2; drop >= 1 && rows.size() > room; --drop)
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](const ScreenRow& r) { return r.priority == drop; }),
        rows.end());
  int y = 3;
  for (std::size_t i = 0; i < rows.size() && i < room; ++i) {
    if (i + 1 == room && rows.size() > room) {
      putUtf8(y++, 0, "(more than the terminal holds: make it taller)", A_BOLD);
      break;
    }
    putUtf8(y++, rows[i].indent, rows[i].utf8, rows[i].attributes);
  }
  put(LINES - 1, 0,
      std::string(app_.textAnswers    ? "1-9 pick  t type  "
                  : app_.typedInput() ? "1-9 say  t type  "
                                      : "m mic  <-/-> history  ") +
          "p play  e end  c character  w drill  ? all keys  q quit");
  refresh();
}

void CursesUi::handleOutcome(const Outcome& outcome) {
  messages_.clear();
  if (outcome.asText) {
    if (!outcome.heard.empty()) message("you typed: " + outcome.heard[0].text);
    message(outcome.verdict == Verdict::Matched
                ? "verdict: taken as text - answer " + std::to_string(outcome.answer + 1) +
                      ", not scored by voice"
                : "verdict: not one of the expected answers as written (1-9 picks one)");
    if (app_.player) app_.player->play(session_.phrase().audioFile);
    return;
  }
  for (std::size_t i = 0; i < outcome.heard.size() && i < 3; ++i) {
    message(std::string(i == 0 ? "heard: \"" : "   or: \"") + outcome.heard[i].text + "\"  confidence " +
            hundredths(outcome.heard[i].confidence));
  }
  if (outcome.heard.empty() || (outcome.heard.size() == 1 && outcome.heard[0].nothing()))
    messages_.assign(1, "heard: no words recognised");
  std::string verdict = std::string("verdict: ") + verdictText(outcome.verdict);
  if (outcome.verdict == Verdict::Matched) {
    verdict += " - answer " + std::to_string(outcome.answer + 1) + ", score " +
               std::to_string(scoreUnits(outcome.score));
  }
  message(verdict);
  if (!outcome.reply.empty()) message(session_.characterName() + " asks again: " + outcome.reply);
  if (app_.player) app_.player->play(session_.phrase().audioFile);
}

void CursesUi::play(const std::string& file) {
  if (!app_.player || !app_.player->enabled()) {
    message("sound is off (--no-sound): no clip plays");
  } else if (!app_.player->available()) {
    message("no sound output device: the clips cannot play");
  } else if (file.empty()) {
    message("this phrase has no sound file in the game (Vorlant/data/sounds)");
  } else {
    app_.player->play(file);
    message("playing " + file);
  }
}

void CursesUi::speak(const std::string& latin1) {
  if (!app_.typedInput() || latin1.empty()) return;
  messages_.clear();
  message("you (typed, spoken by espeak-ng): " + latin1);
  if (!app_.spool->speak(latin1)) message("espeak-ng could not speak that");
}

void CursesUi::listScreen(const std::string& title, const std::vector<std::string>& lines) {
  timeout(-1);
  while (!fitsOrNotice()) {
    if (getch() == 'q') return;
  }
  erase();
  put(0, 0, title, A_BOLD);
  for (int i = 0; i < static_cast<int>(lines.size()) && i + 2 < LINES - 1; ++i)
    putUtf8(2 + i, 2, lines[static_cast<std::size_t>(i)]);
  put(LINES - 1, 0, "any key: back");
  refresh();
  getch();
}

void CursesUi::settingsScreen() {
  struct Row {
    const char* name;
    TuningSetting setting;
    double step;
  };
  const Row rows[] = {{"trailing silence (s)", TuningSetting::TrailingSilence, 0.05},
                      {"sensitivity", TuningSetting::Sensitivity, 1},
                      {"accuracy", TuningSetting::Accuracy, 1},
                      {"absolute threshold", TuningSetting::Threshold, 1},
                      {"confidence level", TuningSetting::ConfidenceLevel, 100}};
  int selected = 0;
  std::string note;
  timeout(-1);
  while (true) {
    const Tuning t = session_.tuning();
    const double values[] = {t.trailingSilence, static_cast<double>(t.sensitivity),
                             static_cast<double>(t.accuracy), static_cast<double>(t.threshold),
                             static_cast<double>(t.confidenceLevel)};
    erase();
    put(0, 0, "Recognition settings", A_BOLD);
    for (int i = 0; i < 5; ++i) {
      char row[96];
      std::snprintf(row, sizeof row, "%-22s %10.3f", rows[i].name, values[i]);
      put(2 + i, 2, row, i == selected ? A_REVERSE : A_NORMAL);
    }
    put(8, 2, note);
    put(LINES - 1, 0, "up/down choose  +/- change  c commit  u undo  Esc back");
    refresh();
    const int key = getch();
    if (key == KEY_UP && selected > 0) --selected;
    if (key == KEY_DOWN && selected < 4) ++selected;
    if (key == '+' || key == '-') {
      const Row& row = rows[selected];
      session_.setTuning(row.setting, values[selected] + (key == '+' ? row.step : -row.step));
      note = "changed: not in force until commit (c); undo (u) returns to the committed values";
    }
    if (key == 'c') {
      session_.commitTuning();
      note = "committed: the engine uses these values now";
    }
    if (key == 'u') {
      session_.undoTuning();
      note = "undone: back to the committed values";
    }
    if (key == kEscape || key == 'q' || key == 's') return;
  }
}

void CursesUi::drawDrill(const WordView& word) {
  if (!fitsOrNotice()) return;
  erase();
  drawStatusLines(0);
  Drill& d = app_.drill;
  put(3, 0,
      "Classroom drill: " + std::to_string(d.shownCount()) + " of " + std::to_string(d.wordCount()) +
          " words shown, " + std::to_string(d.dueCount()) + " due now, order " + orderName(d.order()),
      A_BOLD);
  std::string characters = "characters (1-9):";
  int number = 1;
  for (const CharacterView& c : session_.characters())
    characters += "  " + std::to_string(number++) + (d.characterOn(c.slot) ? ":[x] " : ":[ ] ") + c.name;
  put(4, 0, characters);
  std::string parts = "parts of speech (letter):";
  for (const PartOfSpeechBit& bit : partsOfSpeech())
    parts += std::string("  ") +
             (std::string(bit.name) == "adjective" ? 'J' : static_cast<char>(std::toupper(bit.name[0]))) +
             ((d.partOfSpeechFilter() & bit.bit) != 0 ? ":[x] " : ":[ ] ") + bit.name;
  put(5, 0, parts);
  int y = 7;
  if (!word.exists) {
    put(y++, 2, "No word: the filters hide every word.");
  } else {
    put(y++, 2, "Say: " + word.text, A_BOLD);
    put(y++, 4, "translation: " + word.translation);
    put(y++, 4, "phonetic: " + word.phonetic);
    put(y++, 4, "part of speech: " + word.partOfSpeech);
    putUtf8(y++, 4, wordScores(word));
  }
  ++y;
  for (const std::string& m : messages_) put(y++, 0, m);
  put(LINES - 1, 0,
      std::string(app_.typedInput() ? "Space say  t type  " : "") +
          "n/p next/prev  o order  1-9 N V P A J O filters  Esc back");
  refresh();
}

void CursesUi::drill() {
  Drill& d = app_.drill;
  const std::string character = session_.characterName();
  d.enter([&](int done, int total, const std::string& what) {
    progressScreen("Building the word list", done, total, what);
  });
  messages_.clear();
  WordView word = d.current();
  timeout(kTickMs);
  while (true) {
    drawDrill(word);
    DrillOutcome outcome;
    if (d.pollResult(&outcome)) {
      messages_.clear();
      for (std::size_t i = 0; i < outcome.heard.size() && i < 3; ++i)
        message("heard: \"" + outcome.heard[i].text + "\"  confidence " +
                hundredths(outcome.heard[i].confidence));
      message(outcome.matched ? "verdict: \"" + outcome.word + "\" said, score " +
                                    std::to_string(scoreUnits(outcome.score))
                              : "verdict: not \"" + outcome.word + "\"");
      word = d.current();
    }
    const int key = getch();
    if (key == ERR) continue;
    if (key == kEscape || key == 'w' || key == 'q') break;
    if (key == 'n') word = d.next();
    if (key == 'p') word = d.previous();
    if (key == ' ') speak(word.text);
    if (key == 't') speak(prompt("the word you say"));
    if (key == 'o') {
      d.setOrder(static_cast<DrillOrder>((static_cast<int>(d.order()) + 1) % kDrillOrders));
      word = d.current();
    }
    if (key >= '1' && key <= '9') {
      const std::vector<CharacterView> characters = session_.characters();
      const auto index = static_cast<std::size_t>(key - '1');
      if (index < characters.size()) d.toggleCharacter(characters[index].slot);
      word = d.next();
    }
    for (const PartOfSpeechBit& bit : partsOfSpeech()) {
      // Adjective and adverb begin alike: the adjective takes J.
      const char letter =
          std::string(bit.name) == "adjective" ? 'J' : static_cast<char>(std::toupper(bit.name[0]));
      if (key == letter) {
        d.togglePartOfSpeech(bit.bit);
        word = d.next();
      }
    }
    if (key == 'm') session_.setListening(!session_.listening());
  }
  d.leave();
  messages_.clear();
  session_.deselectCharacter();
  const int slot = characterSlot(session_, character);
  if (slot >= 0) session_.selectCharacter(slot);
}

void CursesUi::conversation() {
  keypad(stdscr, TRUE);
  if (app_.player) app_.player->play(session_.phrase().audioFile);
  while (true) {
    timeout(kTickMs);
    drawConversation();
    Outcome outcome;
    if (session_.pollResult(&outcome)) handleOutcome(outcome);
    const int key = getch();
    if (key == ERR) continue;
    const PhraseView phrase = session_.phrase();
    if (key == 'q') return;
    if (key == KEY_LEFT) session_.stepBack();
    if (key == KEY_RIGHT) session_.stepForward();
    if (key == 'k') message(session_.toggleLock() ? "phrase key locked" : "phrase key released");
    if (key == 'd') session_.toggleDisplayLevel();
    if (key == 'g') session_.restorePreviousGoal();
    if (key == 'm') session_.setListening(!session_.listening());
    if (key == 'p') {
      messages_.clear();
      play(phrase.audioFile);
    }
    if (key == 'e') {
      session_.endConversation();
      messages_.assign(1, "conversation ended");
    }
    if (key == 'n') {
      session_.finishBranch();
      messages_.clear();
      if (app_.player) app_.player->play(session_.phrase().audioFile);
    }
    if (key == '?') {
      listScreen("Keys of the conversation",
                 std::vector<std::string>(std::begin(kConversationKeys), std::end(kConversationKeys)));
    }
    if (key >= '1' && key <= '9') {
      const auto index = static_cast<std::size_t>(key - '1');
      if (index < phrase.answers.size() && app_.textAnswers) {
        handleOutcome(session_.answerAsText(phrase.answers[index].index));
      } else if (index < phrase.answers.size()) {
        speak(phrase.answers[index].text);
      }
    }
    if (key == 't' && app_.textAnswers) {
      const std::string typed = prompt("your answer");
      if (!typed.empty()) handleOutcome(session_.answerAsText(typed));
    } else if (key == 't') {
      speak(prompt("your answer"));
    }
    if (key == 's') settingsScreen();
    if (key == 'o') {
      std::vector<std::string> lines;
      for (const GoalView& g : session_.goals())
        lines.push_back(toUtf8(std::string(g.complete ? "[x] " : "[ ] ") + g.character + ": " + g.text));
      listScreen("Goals", lines);
    }
    if (key == 'i') {
      std::vector<std::string> lines = {toUtf8(session_.characterSummary()), ""};
      for (const std::string& row : statisticsTable(session_.characterRecords())) lines.push_back(row);
      listScreen("Statistics of " + session_.characterName(), lines);
    }
    if (key == 'w' && app_.textAnswers) {
      messages_.assign(1, "the drill needs the speech engine, which did not start");
    } else if (key == 'w') {
      drill();
    }
    if (key == 'c') {
      const int slot = chooseCharacter();
      if (slot >= 0) session_.selectCharacter(slot);
      messages_.clear();
    }
  }
}

int CursesUi::run() {
  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(nullptr, app_.output.out(), stdin);
  if (screen == nullptr) {
    std::fprintf(app_.output.err(), "kivtalk: this terminal cannot be used full-screen; try --plain\n");
    return 1;
  }
  set_term(screen);
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  int status = 0;
  if (!chooseLearner() || !chooseMission() || !load()) {
    status = 1;
  } else {
    const int slot =
        app_.options.character.empty() ? chooseCharacter() : characterSlot(session_, app_.options.character);
    if (slot >= 0 && session_.selectCharacter(slot)) conversation();
  }
  endwin();
  delscreen(screen);
  return status;
}

}  // namespace

int runCurses(App& app) { return CursesUi(app).run(); }

}  // namespace kivtalk
