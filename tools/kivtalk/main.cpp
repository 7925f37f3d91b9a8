// kivtalk: a host of kivApi for the terminal. It plays a game's characters by voice: the
// learner chooses a profile and a mission, talks with a character (microphone, or typed
// answers spoken by espeak-ng), drills the words of the dialogs, and reads the progress.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app.h"
#include "curses_ui.h"
#include "demo.h"
#include "device_list.h"
#include "plain_ui.h"
#include "stats_report.h"

namespace {

// Every mission of the learner unless one is named.
int runStats(kivtalk::App& app, const std::string& htmlPath, bool full) {
  std::string error;
  if (!app.session.openGame(kivtalk::gameFolder(app.options.game), &error) ||
      !kivtalk::chooseLearner(app, true, &error)) {
    std::fprintf(app.output.err(), "kivtalk: %s\n", error.c_str());
    return 1;
  }
  // The dialogs are loaded in a mission that is read anyway: loading attaches (and creates)
  // each character's statistics file in the current mission.
  const std::vector<std::string> missions =
      app.options.mission.empty() ? app.session.missions() : std::vector<std::string>{app.options.mission};
  if (!missions.empty()) {
    app.session.setMission(missions.front());
    app.session.loadDialogs(nullptr);
  }
  const kivtalk::LearnerProgress progress = kivtalk::readProgress(app.session, app.options.mission);
  if (htmlPath.empty()) {
    kivtalk::printProgress(progress, app.output.out(),
                           full ? kivtalk::StatisticsDetail::Full : kivtalk::StatisticsDetail::Summary);
    return 0;
  }
  std::ofstream page(htmlPath, std::ios::binary | std::ios::trunc);
  page << kivtalk::progressHtml(progress);
  page.close();
  if (!page) {
    std::fprintf(app.output.err(), "kivtalk: cannot write %s\n", htmlPath.c_str());
    return 1;
  }
  std::fprintf(app.output.out(), "wrote %s\n", htmlPath.c_str());
  return 0;
}

int run(int argc, char** argv) {
  CLI::App cli{"kivtalk: talk with the characters of a kivApi game by voice"};
  kivtalk::App app;
  kivtalk::Options& o = app.options;
  bool demo = false;
  bool plain = false;
  cli.add_option("--game", o.game, "the game folder (default: the sample game)");
  cli.add_option("--profile", o.profile, "the learner");
  auto* missionOption = cli.add_option("--mission", o.mission, "the mission the statistics belong to");
  cli.add_option("--character", o.character, "the character to talk to (name or number)");
  cli.add_option("--new-profile", o.newProfile, "create this learner and use it");
  cli.add_option("--sex", o.sex, "the new learner's sex")->check(CLI::IsMember({"male", "female"}));
  cli.add_option("--game-name", o.gameName, "the new learner's name in the game");
  cli.add_option("--translation", o.translatedName, "its translation");
  cli.add_option("--phonetic", o.phoneticName, "its phonetic spelling");
  cli.add_flag("--typed", o.typed, "type the answers; espeak-ng speaks them into the recogniser");
  cli.add_option("--spool", o.spool, "the spool directory for typed answers (default: a new temporary one)");
  cli.add_flag("!--no-sound", o.sound, "do not play the characters' clips");
  cli.add_option("--log", o.log, "write the library's own lines to this file");
  cli.add_option("--timeout", o.timeout, "seconds to wait for the recogniser's result")
      ->check(CLI::PositiveNumber);
  cli.add_option("--voice", o.voice, "espeak-ng voice of typed answers");
  cli.add_option("--rate", o.wordsPerMinute, "words per minute of typed answers")->check(CLI::Range(80, 400));
  cli.add_flag("--demo", demo, "play a conversation and a drill by itself, printing the transcript");
  cli.add_option("--drill-words", o.drillWords, "words of the demo's drill")->check(CLI::Range(0, 100));
  cli.add_flag("--plain", plain, "line-oriented: commands on standard input, no curses");
  bool listDevices = false;
  cli.add_flag("--list-devices", listDevices, "list the capture devices (KIV_AUDIO_IN=device:NAME) and exit");
  auto* stats = cli.add_subcommand("stats", "print a learner's progress per character and per word");
  // The common options may also follow the subcommand: kivtalk stats --profile lucia.
  stats->fallthrough();
  std::string htmlPath;
  bool full = false;
  stats->add_option("--html", htmlPath, "write the progress as a self-contained HTML page");
  stats->add_flag("--full", full, "every answer and word, not only the summaries");
  CLI11_PARSE(cli, argc, argv);
  if (listDevices) {
    kivtalk::printCaptureDevices(stdout);
    return 0;
  }

  // The game folder becomes the working directory: paths given here mean the caller's.
  std::error_code ignored;
  if (!htmlPath.empty()) htmlPath = std::filesystem::absolute(htmlPath, ignored).string();
  if (!o.spool.empty()) o.spool = std::filesystem::absolute(o.spool, ignored).string();
  std::string error;
  if (!app.output.redirect(o.log, &error)) {
    std::fprintf(stderr, "kivtalk: %s\n", error.c_str());
    return 1;
  }
  o.missionChosen = missionOption->count() > 0;
  if (stats->parsed()) {
    if (missionOption->count() == 0) o.mission.clear();
    return runStats(app, htmlPath, full);
  }

  if (demo) {
    // The demo's own mission keeps its statistics apart from the learner's real ones, and
    // its synthesised answers play faster than real time.
    if (missionOption->count() == 0) o.mission = "demo";
    ::setenv("KIV_AUDIO_SPEED", "3", 0);
  }
  std::string notice;
  if (!kivtalk::openApp(app, demo, &notice, &error)) {
    std::fprintf(app.output.err(), "kivtalk: %s\n", error.c_str());
    return 1;
  }
  if (!notice.empty()) std::fprintf(app.output.out(), "%s\n", notice.c_str());
  app.session.setMission(o.mission);
  // Full screen on a terminal; the learner and mission are then chosen on the screen.
  const bool fullScreen =
      !demo && !plain && ::isatty(app.output.terminalOutFd()) != 0 && ::isatty(STDIN_FILENO) != 0;
  if (fullScreen) return kivtalk::runCurses(app);
  if (!kivtalk::chooseLearner(app, true, &error)) {
    std::fprintf(app.output.err(), "kivtalk: %s\n", error.c_str());
    return 1;
  }
  if (demo) return kivtalk::runDemo(app);
  return kivtalk::runPlain(app);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivtalk: %s\n", e.what());
    return 1;
  }
}
