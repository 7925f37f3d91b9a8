/*
 * Renders dialog phrases, recognition results, drill words, goals and settings as text lines on a
 * stream the caller supplies. View texts arrive in ISO 8859-1, so rows are laid out first, while
 * one byte is still one column, and converted with toUtf8 last. Score strings are the exception:
 * they are built in UTF-8 because of kNoScore, and are joined only after the rest of the row is
 * converted. Transcript keeps nothing between calls but the stream pointer, so its methods can be
 * called in any order.
 */
#include "transcript.h"

#include <algorithm>

#include "text.h"

namespace kivtalk {
namespace {

// Pads an ISO 8859-1 text to a width in characters (one byte is one character there).
std::string padded(const std::string& latin1, std::size_t width) {
  return latin1.size() >= width ? latin1 : latin1 + std::string(width - latin1.size(), ' ');
}

// Each piece brings its own separator and is left out when empty, giving "word (part of speech) =
// translation: text" at the fullest.
std::string helpLine(const PartView& part) {
  std::string text = part.helpWord;
  if (!part.helpPartOfSpeech.empty()) text += " (" + part.helpPartOfSpeech + ")";
  if (!part.helpTranslation.empty()) text += " = " + part.helpTranslation;
  if (!part.helpText.empty()) text += ": " + part.helpText;
  return text;
}

// Empty parts are skipped before the space is added, so they leave no double spaces.
std::string joinedTranslation(const std::vector<PartView>& parts) {
  std::string text;
  for (const PartView& part : parts) {
    if (part.translation.empty()) continue;
    if (!text.empty()) text += " ";
    text += part.translation;
  }
  return text;
}

std::string joinedPhonetic(const std::vector<PartView>& parts) {
  std::string text;
  for (const PartView& part : parts) {
    if (part.phonetic.empty()) continue;
    if (!text.empty()) text += " ";
    text += part.phonetic;
  }
  return text;
}

}  // namespace

// Text that does not parse as four numbers is treated like an answer never tried, as is an attempt
// count of zero or less. "60 / 94 / 80 / 3" gives "low 60 high 94 average 80 (3 tries)".
std::string answerScores(const std::string& statistics) {
  int low = 0;
  int high = 0;
  int average = 0;
  int attempts = 0;
  if (statistics.empty() ||
      std::sscanf(statistics.c_str(), "%d / %d / %d / %d", &low, &high, &average, &attempts) != 4 ||
      attempts <= 0)
    return std::string("score ") + kNoScore + " (not tried yet)";
  // One try has one score: its low, high and average are that score.
  if (attempts == 1) return "score " + std::to_string(high) + " (1 try)";
  return "low " + std::to_string(low) + " high " + std::to_string(high) + " average " +
         std::to_string(average) + " (" + std::to_string(attempts) + " tries)";
}

// Attempts decide which places hold a score: with 2 attempts the first two entries are shown in
// whole units and the other three as kNoScore. A stored 0 within the attempts therefore still
// prints as a real score.
std::string wordScores(const WordView& word) {
  std::string text = "last five scores:";
  for (int i = 0; i < 5; ++i)
    text +=
        " " + (i < word.attempts ? std::to_string(scoreUnits(word.lastScores[i])) : std::string(kNoScore));
  text += "   best " +
          (word.attempts > 0 ? std::to_string(scoreUnits(word.highScore)) : std::string(kNoScore)) + ", " +
          std::to_string(word.attempts) + (word.attempts == 1 ? " try" : " tries");
  return text;
}

std::vector<std::string> statisticsTable(const std::vector<std::string>& records) {
  std::vector<std::string> table = {"   low  high  average  tries  answer"};
  for (const std::string& record : records) {
    int low = 0;
    int high = 0;
    int average = 0;
    int attempts = 0;
    int used = 0;
    // %n stores how many characters the numbers took and is not counted in sscanf's result, hence
    // the test against 4. A record that does not begin with four numbers gets no row.
    if (std::sscanf(record.c_str(), "%d %d %d %d%n", &low, &high, &average, &attempts, &used) != 4) continue;
    const std::size_t text = record.find_first_not_of(' ', static_cast<std::size_t>(used));
    // Pads by hand because kNoScore is several bytes in UTF-8 but one column wide, which a printf
    // width would miscount. In a width of 6, 94 gets four spaces before it and the dash five. The
    // widths 6, 6, 9 and 7 match the header above.
    auto cell = [&](int units, int width) {
      const std::string shown = attempts > 0 ? std::to_string(units) : std::string(kNoScore);
      const int characters = attempts > 0 ? static_cast<int>(shown.size()) : 1;
      return std::string(static_cast<std::size_t>(std::max(0, width - characters)), ' ') + shown;
    };
    char tries[16];
    std::snprintf(tries, sizeof tries, "%7d", attempts);
    table.push_back(cell(low, 6) + cell(high, 6) + cell(average, 9) + tries + "  " +
                    toUtf8(text == std::string::npos ? "" : record.substr(text)));
  }
  return table;
}

// Only 0 and 1 are special: any other level, 7 included, shows both phonetic spelling and
// translation.
bool levelShowsPhonetic(int level) { return level != 0; }
bool levelShowsTranslation(int level) { return level != 0 && level != 1; }

// The remainder is padded to two digits, so 1205 gives "12.05" and not "12.5".
std::string hundredths(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", value / 100, (value < 0 ? -value : value) % 100);
  return text;
}

// The text is passed as an argument, not as the format, so a percent sign in it prints as it
// stands.
void Transcript::line(const std::string& utf8) { std::fprintf(out_, "%s\n", utf8.c_str()); }

// The caller must keep done between 0 and total, since the bar's two lengths are cast to unsigned
// sizes. 3 of 8 fills 3 * 20 / 8 = 7 places and leaves 13 dots; a total of 0 draws a full bar
// instead of dividing by zero.
void Transcript::progress(const std::string& what, int done, int total) {
  constexpr int kWidth = 20;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(out_, "%s [%s%s] %d/%d\n", what.c_str(),
               std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total);
}

// Prints the character's line, then its parts in columns, then the numbered answers with their
// scores and help. The level controls the translation and phonetic columns only; scores, goals and
// help appear at every level.
void Transcript::phrase(const PhraseView& view, int level) {
  if (!view.exists) {
    line(view.character.empty() ? "(no character chosen)"
                                : "(" + view.character + " has nothing more to say here)");
    return;
  }
  line(toUtf8(view.character) + ": " + toUtf8(view.text) +
       (view.isGoal ? "   [goal: " + toUtf8(view.goal) + "]" : ""));
  for (const PartView& part : view.parts) {
    // Padding comes before toUtf8, because an accented letter grows to two bytes there and would
    // shift the columns.
    std::string row = "    " + padded(part.text, 27) + " ";
    if (levelShowsTranslation(level)) row += padded(part.translation, 29) + " ";
    if (levelShowsPhonetic(level) && !part.phonetic.empty()) row += "[" + part.phonetic + "]";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    line(toUtf8(row));
  }
  if (view.onlyEnd || view.answers.empty()) {
    line("  (no answer expected: the conversation ends here)");
    return;
  }
  line("  you may answer:");
  int number = 1;
  for (const AnswerView& answer : view.answers) {
    std::string row = "    " + std::to_string(number++) + ". " + answer.text;
    if (levelShowsTranslation(level)) row += "  (" + joinedTranslation(answer.parts) + ")";
    if (levelShowsPhonetic(level)) row += "  [" + joinedPhonetic(answer.parts) + "]";
    if (answer.isGoal) row += "  [goal]";
    // The scores are already UTF-8, so they stay outside toUtf8, which would encode the dash a
    // second time.
    line(toUtf8(row) + "  " + answerScores(answer.statistics));
    for (const PartView& part : answer.parts) {
      if (part.hasHelp) line(toUtf8("         help: " + helpLine(part)));
    }
  }
}

void Transcript::learnerSaid(const std::string& latin1, bool synthesised) {
  line(std::string(synthesised ? "learner (typed, spoken by espeak-ng): " : "learner: ") + toUtf8(latin1));
}

// An empty list and a single entry without words are reported differently. Otherwise at most the
// first three entries are printed, in the order given.
void Transcript::heard(const std::vector<Heard>& heard) {
  if (heard.empty()) {
    line("  heard: nothing");
    return;
  }
  if (heard.size() == 1 && heard[0].nothing()) {
    line("  heard: no words recognised");
    return;
  }
  for (std::size_t i = 0; i < heard.size() && i < 3; ++i) {
    line(std::string(i == 0 ? "  heard: \"" : "     or: \"") + toUtf8(heard[i].text) + "\"  confidence " +
         hundredths(heard[i].confidence));
  }
}

// An answer taken as text returns early, because it has no voice score or confidence to print.
// Otherwise what was heard comes first, then the verdict. The answer index counts from 0 and is
// shown plus one, in step with the numbering that phrase() prints.
void Transcript::outcome(const Outcome& outcome) {
  if (outcome.asText) {
    line(outcome.verdict == Verdict::Matched
             ? "  verdict: taken as text - answer " + std::to_string(outcome.answer + 1) + " \"" +
                   toUtf8(outcome.answerText) + "\", not scored by voice"
             : "  verdict: not one of the expected answers as written (say N picks answer N)");
    return;
  }
  heard(outcome.heard);
  std::string verdict = std::string("  verdict: ") + verdictText(outcome.verdict);
  if (outcome.verdict == Verdict::Matched) {
    verdict += " - answer " + std::to_string(outcome.answer + 1) + " \"" + toUtf8(outcome.answerText) +
               "\", score " + std::to_string(scoreUnits(outcome.score));
  }
  line(verdict);
  if (!outcome.reply.empty()) line("  (the character: " + toUtf8(outcome.reply) + ")");
}

void Transcript::word(const WordView& view) {
  if (!view.exists) {
    line("(no word: the filters hide every word)");
    return;
  }
  std::string row = "word: " + view.text;
  if (!view.translation.empty()) row += " = " + view.translation;
  if (!view.phonetic.empty()) row += "  [" + view.phonetic + "]";
  if (!view.partOfSpeech.empty()) row += "  (" + view.partOfSpeech + ")";
  line(toUtf8(row));
  // Stays empty when the word lists no characters, and the "from" part is then dropped.
  std::string from;
  for (const std::string& name : view.characters) from += (from.empty() ? "" : ", ") + name;
  line("  " + wordScores(view) + (from.empty() ? "" : toUtf8("   from " + from)));
}

// A score is printed only on a match; otherwise the line just names the word that was asked for.
void Transcript::drillOutcome(const DrillOutcome& outcome) {
  heard(outcome.heard);
  if (outcome.matched) {
    line(toUtf8("  verdict: \"" + outcome.word + "\" said, score " +
                std::to_string(scoreUnits(outcome.score))));
  } else {
    line(toUtf8("  verdict: not \"" + outcome.word + "\""));
  }
}

// With an empty list only the "none" line is printed, as the loop then has nothing to do.
void Transcript::goals(const std::vector<GoalView>& goals) {
  if (goals.empty()) line("goals: none in the loaded dialogs");
  for (const GoalView& goal : goals) {
    line(
        toUtf8(std::string("goal ") + (goal.complete ? "[x] " : "[ ] ") + goal.character + ": " + goal.text));
  }
}

// snprintf bounds the line to the buffer, so an overlong one would be cut, not overflow.
void Transcript::tuning(const Tuning& tuning) {
  char text[200];
  std::snprintf(
      text, sizeof text,
      "settings: trailing silence %.3f s, sensitivity %d, accuracy %d, threshold %d, confidence level %d",
      static_cast<double>(tuning.trailingSilence), tuning.sensitivity, tuning.accuracy, tuning.threshold,
      tuning.confidenceLevel);
  line(text);
}

}  // namespace kivtalk
