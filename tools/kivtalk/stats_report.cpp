/*
 * Collects a learner's stored scores through the library and renders them as terminal text or as
 * one HTML page. readProgress first copies everything into a plain LearnerProgress; printProgress
 * and progressHtml then format that structure alone. Texts stay in the library's single-byte
 * encoding until they are written out, when toUtf8 or html converts them. The current mission, the
 * loaded statistics and the word list are state inside the library, so missions are read one after
 * another and the mission that was current is set again at the end.
 */
#include "stats_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "kivApi/kivApi.h"
#include "text.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace kivtalk {
namespace {

// The path is relative, so it holds only while the game folder is the working directory, which
// Session::openGame arranges.
fs::path statisticsDir(const std::string& profile) {
  return fs::path("Vorlant/data/profiles") / profile / "statistics";
}

// Takes the totals from the file's summary line and the phrases from a separate load of the same
// file. If that load fails, the character is still returned, with its summary and no phrases.
CharacterStat readCharacter(const fs::path& file) {
  CharacterStat stat;
  stat.name = file.stem().string();
  const std::string path = file.string();
  stat.summary = orEmpty(KivProcessCharacterStatsFile(path.c_str(), nullptr, nullptr));
  // "%-16s%4d%6d%8d%8d%%": the numbers follow the padded name.
  if (stat.summary.size() > 16) {
    // Parsing starts behind the name column, so digits or spaces in a name are not read as scores.
    // A name padded to 16 and followed by "  40    90      65      50%" gives low 40, high 90,
    // average 65 and percent 50. The size check above keeps the pointer inside the string; a
    // shorter or empty summary leaves the four numbers as they were.
    std::sscanf(stat.summary.c_str() + 16, "%d %d %d %d", &stat.low, &stat.high, &stat.average,
                &stat.percent);
  }
  // Texts and numbers are copied into stat before KivFreeStatisticsData, so nothing in the result
  // depends on the loaded data.
  if (KivLoadStatisticsData(path.c_str())) {
    for (int i = 0; i < KivStatisticsDialogCount(); ++i) {
      PhraseStat phrase;
      phrase.text = orEmpty(KivStatisticsDialog(i));
      // Entries without text are dropped, so there may be fewer phrases than
      // KivStatisticsDialogCount reports.
      if (phrase.text.empty()) continue;
      // The fourth number here is a count of attempts, whereas in the summary line it is a
      // percentage.
      std::sscanf(orEmpty(KivStatistics(i)).c_str(), "%d %d %d %d", &phrase.low, &phrase.high,
                  &phrase.average, &phrase.attempts);
      stat.phrases.push_back(phrase);
    }
    KivFreeStatisticsData();
  }
  return stat;
}

// Rebuilds the library's word list for one mission and copies out the words that were tried. It
// leaves that mission current in the library; readProgress sets the earlier one again.
void readWords(MissionStat* mission) {
  // The build reads the mission's "word.stat" into the words.
  KivClearWordList();
  KivSetCurrentMission(mission->mission.c_str());
  // Counts the whole list, tried or not, so that the reports can say "12 of 80".
  mission->wordCount = KivCreateWordList();
  KivSetSortOrder(KivSortOrder::Alphabetical);
  KivSetCurrentWord(nullptr);  // back to the first word
  for (int i = 0; i < mission->wordCount; ++i) {
    // The first word has to come from KivCurrentWord, since stepping with KivNextWord straight
    // away would pass over it. A null ends the walk even if the count promised more.
    KivWord* word = i == 0 ? KivCurrentWord() : KivNextWord();
    if (word == nullptr) break;
    if (word->getAttempts() <= 0) continue;
    WordStat stat;
    stat.text = orEmpty(word->get());
    stat.translation = orEmpty(word->getTranslation());
    // Word scores are stored as the library returns them; the output functions pass them through
    // scoreUnits.
    stat.high = word->getScore(1);
    stat.attempts = word->getAttempts();
    for (int j = 0; j < 5; ++j) stat.last[j] = word->getPreviousScore(j);
    mission->words.push_back(stat);
  }
}

// Going byte by byte is fine for UTF-8, because the bytes of a multibyte character are all 0x80 or
// above and never equal one of these four. The double quote is escaped so that the result can
// stand in a double-quoted attribute such as aria-label; apostrophes pass unchanged, so attributes
// must keep double quotes.
std::string escapeHtml(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// For text still in the library's encoding: converting must happen exactly once, so don't pass it
// UTF-8.
std::string html(const std::string& latin1) { return escapeHtml(toUtf8(latin1)); }

// Limits only the drawn size. A score of 120 fills the bar, while its tooltip still says 120.
int clampPercent(int value) { return std::clamp(value, 0, 100); }

// A UTF-8 text right-aligned in a column of this many characters.
std::string rightAligned(const std::string& utf8, std::size_t width) {
  std::size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), because a printf width
  // counts bytes and would pad a multibyte mark too little. A single three-byte character in a
  // column of 4 gets three spaces.
  for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters >= width ? utf8 : std::string(width - characters, ' ') + utf8;
}

// A character none of whose answers was tried yet: its file's summary has scores of 0.
bool tried(const CharacterStat& character) {
  // Also false for a character with no phrases at all, so a file whose phrases could not be loaded
  // is shown as untried.
  return std::any_of(character.phrases.begin(), character.phrases.end(),
                     [](const PhraseStat& phrase) { return phrase.attempts > 0; });
}

// A phrase's score of one kind, or the mark of none when it was never tried.
std::string unitsOrNone(const PhraseStat& phrase, int units) {
  return phrase.attempts > 0 ? std::to_string(units) : std::string(kNoScore);
}

// The kinds of score a chart row may show, with their classes and legend texts.
struct ScoreKind {
  // Used as a CSS class, so it must match a ".bar" rule in the style block of progressHtml.
  const char* name;
  const char* legend;
};
// characterChart picks entries by index: 0 to 2 for several tries, 3 for a single one. Keep the
// order.
constexpr ScoreKind kScoreKinds[] = {{"low", "lowest score"},
                                     {"high", "highest score"},
                                     {"average", "average score"},
                                     {"single", "score of the only try"}};

std::string chartLegend() {
  std::string legend = "<ul class=\"legend\">";
  for (const ScoreKind& kind : kScoreKinds)
    legend += std::string("<li><svg width=\"12\" height=\"12\"><rect class=\"bar ") + kind.name +
              "\" width=\"12\" height=\"12\"/></svg> " + kind.legend + "</li>";
  return legend + "<li>" + kNoScore + " not tried yet</li></ul>\n";
}

// One character's chart: a row per phrase with its lowest, highest and average score.
std::string characterChart(const CharacterStat& character) {
  // Labels take x 0 to 260, bars 260 to 560, and the last 60 units hold the score and the tries.
  constexpr int kLabel = 260;
  constexpr int kBar = 300;
  constexpr int kRow = 36;
  // 24 units for the axis plus 36 a row, so three phrases give 132. At least one row is reserved,
  // which leaves room for the message shown when there are no phrases.
  const int height = 24 + kRow * static_cast<int>(std::max<std::size_t>(1, character.phrases.size()));
  std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kLabel + kBar + 60) + "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"scores of " + html(character.name) + "\">";
  svg += "<text x=\"" + std::to_string(kLabel) + "\" y=\"14\" class=\"axis\">0</text><text x=\"" +
         std::to_string(kLabel + kBar - 20) + "\" y=\"14\" class=\"axis\">100</text>";
  int y = 24;
  if (character.phrases.empty()) svg += "<text x=\"0\" y=\"40\">no answers recorded yet</text>";
  for (const PhraseStat& phrase : character.phrases) {
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 16) + "\">" + html(phrase.text) + "</text>";
    // One bar per kind of score; one try has a single score, so it gets a single bar, and an
    // answer never tried gets none.
    struct Bar {
      const ScoreKind* kind;
      int units;
    };
    std::vector<Bar> bars;
    if (phrase.attempts == 1) {
      bars.push_back({&kScoreKinds[3], phrase.high});
    } else if (phrase.attempts > 1) {
      bars = {
          {&kScoreKinds[0], phrase.low}, {&kScoreKinds[1], phrase.high}, {&kScoreKinds[2], phrase.average}};
    }
    // Three bars start at y, y + 10 and y + 20; a lone bar takes the middle place.
    const int top = bars.size() == 1 ? y + 10 : y;
    for (std::size_t k = 0; k < bars.size(); ++k) {
      // The width multiplies before dividing, since integer division first would turn every score
      // below 100 into 0: 65 * 300 / 100 is 195.
      svg += "<rect class=\"bar " + std::string(bars[k].kind->name) + "\" x=\"" + std::to_string(kLabel) +
             "\" y=\"" + std::to_string(top + static_cast<int>(k) * 10) + "\" width=\"" +
             std::to_string(clampPercent(bars[k].units) * kBar / 100) + "\" height=\"9\"><title>" +
             bars[k].kind->legend + " " + std::to_string(bars[k].units) + "</title></rect>";
    }
    const std::string tries = phrase.attempts == 1 ? "1 try" : std::to_string(phrase.attempts) + " tries";
    svg += "<text x=\"" + std::to_string(kLabel + kBar + 6) + "\" y=\"" + std::to_string(y + 16) + "\">" +
           (phrase.attempts > 0 ? std::to_string(phrase.average) : std::string(kNoScore)) + " (" + tries +
           ")</text>";
    y += kRow;
  }
  return svg + "</svg>";
}

// The last five scores of a word as a small column chart.
std::string wordSparkline(const WordStat& word) {
  std::string svg = "<svg class=\"spark\" xmlns=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"22\">";
  for (int i = 0; i < 5; ++i) {
    // Columns are at most 20 high and stand on a common base at y 21, so 50 units give a column 10
    // high starting at y 11.
    const int height = clampPercent(scoreUnits(word.last[i])) * 20 / 100;
    svg += "<rect class=\"bar word\" x=\"" + std::to_string(i * 14) + "\" y=\"" +
           std::to_string(21 - height) + "\" width=\"11\" height=\"" + std::to_string(height) + "\"/>";
  }
  return svg + "</svg>";
}

}  // namespace

// An empty mission name means every mission that session.missions() lists.
LearnerProgress readProgress(Session& session, const std::string& mission) {
  LearnerProgress progress;
  progress.profile = session.profileName();
  std::vector<std::string> missions;
  if (!mission.empty()) {
    missions.push_back(mission);
  } else {
    missions = session.missions();
  }
  // Must be read before the loop, because readWords changes the library's current mission.
  const std::string current = session.mission();
  for (const std::string& name : missions) {
    MissionStat stat;
    stat.mission = name;
    std::vector<fs::path> files;
    std::error_code code;
    // With the error_code overload a missing folder yields no files instead of an exception; the
    // mission is then still reported, with its words.
    for (fs::directory_iterator it(statisticsDir(progress.profile) / name, code), end; !code && it != end;
         it.increment(code)) {
      // The word file shares the extension but holds no character; readWords covers it.
      if (it->path().extension() == ".stat" && it->path().filename() != "word.stat")
        files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps reports the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) stat.characters.push_back(readCharacter(file));
    readWords(&stat);
    progress.missions.push_back(stat);
  }
  KivSetCurrentMission(current.c_str());
  return progress;
}

// Full detail adds a line for each phrase; the tried words are listed at either level.
void printProgress(const LearnerProgress& progress, std::FILE* out, StatisticsDetail detail) {
  for (const MissionStat& mission : progress.missions) {
    std::fprintf(out, "mission %s\n", toUtf8(mission.mission).c_str());
    // The widths follow the library's summary line, which is printed as it is below; the last is 9
    // for an 8-digit column plus the percent sign.
    std::fprintf(out, "  %-16s%4s%6s%8s%9s\n", "character", "low", "high", "average", "done");
    for (const CharacterStat& character : mission.characters) {
      if (tried(character)) {
        std::fprintf(out, "  %s\n", toUtf8(character.summary).c_str());
      } else {
        std::string name = character.name;  // padded while one byte a letter
        if (name.size() < 16) name.resize(16, ' ');
        std::fprintf(out, "  %s%s%s%s%8d%%\n", toUtf8(name).c_str(), rightAligned(kNoScore, 4).c_str(),
                     rightAligned(kNoScore, 6).c_str(), rightAligned(kNoScore, 8).c_str(), character.percent);
      }
      if (detail != StatisticsDetail::Full) continue;
      for (const PhraseStat& phrase : character.phrases) {
        std::fprintf(out, "      %s%s%s%6dx  %s\n", rightAligned(unitsOrNone(phrase, phrase.low), 4).c_str(),
                     rightAligned(unitsOrNone(phrase, phrase.high), 6).c_str(),
                     rightAligned(unitsOrNone(phrase, phrase.average), 8).c_str(), phrase.attempts,
                     toUtf8(phrase.text).c_str());
      }
    }
    std::fprintf(out, "  words tried: %zu of %d\n", mission.words.size(), mission.wordCount);
    for (const WordStat& word : mission.words) {
      // Padded while still one byte a letter, so that accented words line up too.
      std::string padded = word.text;
      if (padded.size() < 20) padded.resize(20, ' ');
      std::fprintf(out, "    %s best %3d, %dx, last five:", toUtf8(padded).c_str(), scoreUnits(word.high),
                   word.attempts);
      for (const int score : word.last) std::fprintf(out, " %d", scoreUnits(score));
      std::fprintf(out, "\n");
    }
  }
  if (progress.missions.empty())
    std::fprintf(out, "no statistics yet for %s\n", toUtf8(progress.profile).c_str());
}

// Covers the session's current mission; if that name is empty, readProgress takes all missions
// instead.
void printStatistics(Session& session, std::FILE* out, StatisticsDetail detail) {
  printProgress(readProgress(session, session.mission()), out, detail);
}

// Styles and charts are inline, so the page needs no other file. The SVG bars get their colours
// from the class rules here.
std::string progressHtml(const LearnerProgress& progress) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Progress of " +
                     html(progress.profile) +
                     "</title>\n<style>\n"
                     "body{font-family:sans-serif;margin:2em;color:#222}\n"
                     "table{border-collapse:collapse;margin:0.5em 0 1.5em}\n"
                     "td,th{border-bottom:1px solid #ccc;padding:0.2em 0.8em;text-align:left}\n"
                     "td.n{text-align:right}\n"
                     ".chart text{font-size:13px;fill:#222}\n"
                     ".chart text.axis{font-size:10px;fill:#777}\n"
                     ".bar.low{fill:rgb(230,120,0)}\n"
                     ".bar.high{fill:rgb(0,150,60)}\n"
                     ".bar.average{fill:rgb(0,90,200)}\n"
                     ".bar.single{fill:rgb(0,150,170)}\n"
                     "ul.legend{list-style:none;padding:0;margin:0.3em 0}\n"
                     "ul.legend li{display:inline-block;margin-right:1.5em}\n"
                     ".bar.word{fill:rgb(120,40,160)}\n"
                     "</style></head><body>\n<h1>Progress of " +
                     html(progress.profile) + "</h1>\n";
  if (progress.missions.empty()) page += "<p>No statistics yet.</p>\n";
  for (const MissionStat& mission : progress.missions) {
    page += "<section class=\"mission\"><h2>Mission " + html(mission.mission) + "</h2>\n";
    page +=
        "<table><tr><th>character</th><th>lowest</th><th>highest</th><th>average</th><th>done</th></tr>\n";
    for (const CharacterStat& c : mission.characters) {
      // Scores of an untried character become the no-score mark, but its percentage is still shown
      // as a number.
      auto units = [&](int value) { return tried(c) ? std::to_string(value) : std::string(kNoScore); };
      page += "<tr><td>" + html(c.name) + "</td><td class=\"n\">" + units(c.low) + "</td><td class=\"n\">" +
              units(c.high) + "</td><td class=\"n\">" + units(c.average) + "</td><td class=\"n\">" +
              std::to_string(c.percent) + "%</td></tr>\n";
    }
    page += "</table>\n";
    // The legend explains the charts that follow, so it is left out when there are none.
    if (!mission.characters.empty()) page += chartLegend();
    for (const CharacterStat& c : mission.characters) {
      page += "<figure class=\"character\" data-character=\"" + html(c.name) + "\"><figcaption>" +
              html(c.name) + ": the scores of each answer</figcaption>" + characterChart(c) + "</figure>\n";
    }
    page += "<h3>Words (" + std::to_string(mission.words.size()) + " of " +
            std::to_string(mission.wordCount) +
            " tried)</h3>\n<table><tr><th>word</th><th>translation</th><th>best</th><th>tries</th><th>last "
            "five</th></tr>\n";
    for (const WordStat& w : mission.words) {
      page += "<tr class=\"word\"><td>" + html(w.text) + "</td><td>" + html(w.translation) +
              "</td><td class=\"n\">" + std::to_string(scoreUnits(w.high)) + "</td><td class=\"n\">" +
              std::to_string(w.attempts) + "</td><td>" + wordSparkline(w) + "</td></tr>\n";
    }
    page += "</table></section>\n";
  }
  return page + "</body></html>\n";
}

}  // namespace kivtalk
