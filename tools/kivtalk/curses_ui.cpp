#include "curses_ui.h"

#include <curses.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "text.h"
#include "transcript.h"

namespace kivtalk {
namespace {

constexpr int kEscape = 27;
constexpr int kTickMs = 50;

// Writes an ISO 8859-1 text at (y, x), cut at the screen's edge (one byte is one column
// there, so the cut never splits a character).
void put(int y, int x, const std::string& latin1, attr_t attributes = A_NORMAL) {
  if (y < 0 || y >= LINES || x >= COLS) return;
  const std::string cut = latin1.substr(0, static_cast<std::size_t>(COLS - x));
  attron(attributes);
  mvaddstr(y, x, toUtf8(cut).c_str());
  attroff(attributes);
}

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
  void settingsScreen();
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
  progressScreen("Starting the speech engine", 0, 1, "");
  std::string error;
  if (!session_.startVoice(&error)) {
    endwin();
    std::fprintf(app_.output.err(), "kivtalk: %s\n", error.c_str());
    return false;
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
  std::string status = "learner " + session_.profileName() + "  mission " + session_.mission() + "  level " +
                       std::to_string(level) + (session_.locked() ? "  [key locked]" : "") +
                       (session_.listening() ? "  [listening]" : "  [not listening]");
  put(top, 0, status, A_REVERSE);
  std::string input = app_.typedInput() ? "answers: TYPED (espeak-ng speaks them)  "
                                        : "answers: " + app_.inputDescription() + "  ";
  if (session_.listening()) input += "input " + bar(session_.inputLevel(), 30);
  put(top + 1, 0, input, app_.typedInput() ? A_BOLD : A_NORMAL);
}

void CursesUi::drawConversation() {
  erase();
  const PhraseView phrase = session_.phrase();
  const int level = session_.displayLevel();
  drawStatusLines(0);
  int y = 3;
  if (!phrase.exists) {
    put(y++, 0, phrase.character + " has nothing more to say here.");
  } else {
    put(y++, 0, phrase.character + " says:" + (phrase.isGoal ? "   goal: " + phrase.goal : ""), A_BOLD);
    for (const PartView& part : phrase.parts) {
      put(y, 2, part.text);
      int x = 2 + std::max(28, static_cast<int>(part.text.size()) + 2);
      if (levelShowsTranslation(level)) {
        put(y, x, part.translation, A_DIM);
        x += std::max(30, static_cast<int>(part.translation.size()) + 2);
      }
      if (levelShowsPhonetic(level) && !part.phonetic.empty()) put(y, x, "[" + part.phonetic + "]", A_DIM);
      ++y;
    }
    ++y;
    if (phrase.onlyEnd || phrase.answers.empty()) {
      put(y++, 0, "No answer is expected: press e to end this conversation.", A_BOLD);
    } else {
      put(y++, 0, "You may answer:", A_BOLD);
      int number = 1;
      for (const AnswerView& answer : phrase.answers) {
        std::string row = std::to_string(number++) + ". " + answer.text;
        if (answer.isGoal) row += "  [goal]";
        put(y++, 2, row);
        std::string detail;
        if (levelShowsTranslation(level)) {
          for (const PartView& p : answer.parts) detail += (detail.empty() ? "" : " ") + p.translation;
        }
        if (levelShowsPhonetic(level)) {
          std::string phonetic;
          for (const PartView& p : answer.parts) phonetic += (phonetic.empty() ? "" : " ") + p.phonetic;
          detail += "  [" + phonetic + "]";
        }
        if (!answer.statistics.empty()) detail += "  scores " + answer.statistics;
        if (!detail.empty()) put(y++, 5, detail, A_DIM);
        for (const PartView& p : answer.parts) {
          if (p.hasHelp)
            put(y++, 5,
                "help: " + p.helpWord + " (" + p.helpPartOfSpeech + ") = " + p.helpTranslation + ": " +
                    p.helpText,
                A_DIM);
        }
      }
    }
  }
  ++y;
  const int first = std::max(0, static_cast<int>(messages_.size()) - std::max(1, LINES - 3 - y));
  for (int i = first; i < static_cast<int>(messages_.size()); ++i)
    put(y++, 0, messages_[static_cast<std::size_t>(i)]);
  put(LINES - 1, 0,
      std::string(app_.typedInput() ? "1-9 say answer  t type  " : "") +
          "<-/-> history  k lock  d display  g goal  m mic  p play  s settings  o goals  i stats  w drill  c "
          "character  e end  q quit");
  refresh();
}

void CursesUi::handleOutcome(const Outcome& outcome) {
  messages_.clear();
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

void CursesUi::speak(const std::string& latin1) {
  if (!app_.typedInput() || latin1.empty()) return;
  messages_.clear();
  message("you (typed, spoken by espeak-ng): " + latin1);
  if (!app_.spool->speak(latin1)) message("espeak-ng could not speak that");
}

void CursesUi::listScreen(const std::string& title, const std::vector<std::string>& lines) {
  timeout(-1);
  erase();
  put(0, 0, title, A_BOLD);
  for (int i = 0; i < static_cast<int>(lines.size()) && i + 2 < LINES - 1; ++i)
    put(2 + i, 2, lines[static_cast<std::size_t>(i)]);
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
  erase();
  drawStatusLines(0);
  Drill& d = app_.drill;
  put(3, 0,
      "Classroom drill: " + std::to_string(d.wordCount()) + " words, " + std::to_string(d.dueCount()) +
          " due now, order " + orderName(d.order()),
      A_BOLD);
  std::string characters = "characters:";
  int number = 1;
  for (const CharacterView& c : session_.characters())
    characters += "  " + std::to_string(number++) + (d.characterOn(c.slot) ? ":[x] " : ":[ ] ") + c.name;
  put(4, 0, characters);
  std::string parts = "parts of speech:";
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
    std::string scores = "last five scores:";
    for (const int s : word.lastScores) scores += " " + std::to_string(scoreUnits(s));
    put(y++, 4,
        scores + "   best " + std::to_string(scoreUnits(word.highScore)) + ", " +
            std::to_string(word.attempts) + " tries");
  }
  ++y;
  for (const std::string& m : messages_) put(y++, 0, m);
  put(LINES - 1, 0,
      std::string(app_.typedInput() ? "Space say it  t type  " : "") +
          "n/p next/previous  o order  1-9 character filter  N V P A J O part of speech  Esc back");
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
    if (key == 'p' && app_.player) app_.player->play(phrase.audioFile);
    if (key == 'e') {
      session_.finishBranch();
      messages_.clear();
    }
    if (key >= '1' && key <= '9') {
      const auto index = static_cast<std::size_t>(key - '1');
      if (index < phrase.answers.size()) speak(phrase.answers[index].text);
    }
    if (key == 't') speak(prompt("your answer"));
    if (key == 's') settingsScreen();
    if (key == 'o') {
      std::vector<std::string> lines;
      for (const GoalView& g : session_.goals())
        lines.push_back(std::string(g.complete ? "[x] " : "[ ] ") + g.character + ": " + g.text);
      listScreen("Goals", lines);
    }
    if (key == 'i') {
      std::vector<std::string> lines = {session_.characterSummary(), ""};
      for (const std::string& r : session_.characterRecords()) lines.push_back(r);
      listScreen("Statistics of " + session_.characterName() + "  (low high average attempts)", lines);
    }
    if (key == 'w') drill();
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
