// kivdialog: checks dialog files, converts them between their two encodings and shows the
// speech grammar the library writes for them.
#include <CLI/CLI.hpp>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "dialog_audio_list.h"
#include "dialog_check.h"
#include "dialog_encoding.h"
#include "dialog_grammar_text.h"
#include "text_encoding.h"

namespace {

// Checks the files in turn, with diagnostics on standard output and the summary on standard error,
// so the list can be piped by itself. quiet hides warnings but they are still counted, and
// warnings alone leave the exit code at 0.
int check(const std::vector<std::string>& files, const std::string& name, const std::string& game,
          bool quiet) {
  int errors = 0;
  int warnings = 0;
  // The file's texts in the messages are ISO 8859-1; the terminal may want UTF-8.
  std::setlocale(LC_CTYPE, "");
  for (const std::string& file : files) {
    // A given name applies to every file of the list; without one, each file is checked under its
    // own.
    const std::string character = name.empty() ? kivdialog::defaultCharacterName(file) : name;
    // The braces fill CheckOptions::game; left empty, the game folder is sought anew around each
    // file.
    const kivdialog::CheckResult result = kivdialog::checkDialog(file, character, {game});
    for (const kivdialog::Diagnostic& diagnostic : result.diagnostics)
      if (diagnostic.error || !quiet)
        std::cout << kivdialog::forTerminal(kivdialog::formatDiagnostic(file, diagnostic)) << '\n';
    errors += result.errorCount();
    warnings += result.warningCount();
  }
  // Only a count of one takes the singular: "1 file, 2 errors, 0 warnings".
  std::cerr << files.size() << (files.size() == 1 ? " file, " : " files, ") << errors
            << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning\n" : " warnings\n");
  return errors > 0 ? 1 : 0;
}

// Both directions share one signature, so a flag picks the function. The message is printed only
// on failure, and the exit code is 0 or 1.
int convert(bool scramble, const std::string& in, const std::string& out) {
  std::string message;
  const bool ok = scramble ? kivdialog::scrambleDialog(in, out, &message)
                           : kivdialog::unscrambleDialog(in, out, &message);
  if (!ok) std::cerr << "kivdialog: " << message << '\n';
  return ok ? 0 : 1;
}

int grammar(const std::string& file, const std::string& name) {
  std::string text;
  std::string message;
  const std::string character = name.empty() ? kivdialog::defaultCharacterName(file) : name;
  // The name must be one isDialogName accepts, which is tested before the file is read.
  if (!kivdialog::dialogGrammarText(file, character, &text, &message)) {
    std::cerr << "kivdialog: " << message << '\n';
    return 1;
  }
  // The guard inside dialogGrammarText has put the real standard output back by now. The explicit
  // size lets zero bytes through, and the text goes out as it is, without the forTerminal step
  // that check uses.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int audio(const std::string& file, const std::string& name) {
  std::vector<kivdialog::AudioClip> clips;
  const std::string character = name.empty() ? kivdialog::defaultCharacterName(file) : name;
  // listDialogAudio reports failure by its result alone, so the message is made here.
  if (!kivdialog::listDialogAudio(file, character, &clips)) {
    std::cerr << "kivdialog: " << file << ": cannot be read as a dialog\n";
    return 1;
  }
  // A dialog without clips prints nothing and still counts as success.
  for (const kivdialog::AudioClip& clip : clips) std::cout << clip.file << '\t' << clip.text << '\n';
  return 0;
}

// The command line and what it asks for.
int run(int argc, char** argv) {
  CLI::App app{
      "Checks kivApi dialog files, converts them between plain text and the scrambled encoding, and "
      "shows the speech grammar the library writes for them."};
  // Exactly one subcommand must be given, so at most one of the parsed() tests below holds.
  app.require_subcommand(1);

  // CLI11 keeps references to the variables bound to options and fills them while parsing, so they
  // have to live in this function until the command has run.
  std::vector<std::string> checkFiles;
  std::string checkName;
  bool quiet = false;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "Reports every fault of the dialog files as FILE:LINE:COLUMN: error|warning: message, with a hint "
      "line where the mending is known (LINE is the record number in a scrambled file); exits with 1 "
      "when there are errors.");
  // ExistingFile is tested during parsing, so a missing input is turned away before any command
  // starts.
  checkCommand->add_option("FILE", checkFiles, "dialog files")->required()->check(CLI::ExistingFile);
  checkCommand->add_option(
      "-n,--name", checkName,
      "the character name the host loads the file as (default: the file name without its "
      "extension)");
  checkCommand->add_flag("-q,--quiet", quiet, "report errors only");
  std::string checkGame;
  checkCommand->add_option("-g,--game", checkGame,
                           "the game folder the clips and bitmaps must be in (default: the folder around "
                           "the file that holds Vorlant/data/dialogs; without one they are not looked for)");

  // Both conversions bind these same two strings, which works because only one of them can be
  // parsed in a run.
  std::string in;
  std::string out;
  CLI::App* scrambleCommand =
      app.add_subcommand("scramble", "Writes the plain text dialog IN scrambled to OUT.");
  scrambleCommand->add_option("IN", in, "plain text dialog")->required()->check(CLI::ExistingFile);
  // OUT gets no ExistingFile check, as it may not exist yet; whether it can be written shows only
  // at the end of the conversion.
  scrambleCommand->add_option("OUT", out, "scrambled dialog to write")->required();
  CLI::App* unscrambleCommand =
      app.add_subcommand("unscramble", "Writes the scrambled dialog IN as plain text to OUT.");
  unscrambleCommand->add_option("IN", in, "scrambled dialog")->required()->check(CLI::ExistingFile);
  unscrambleCommand->add_option("OUT", out, "plain text dialog to write")->required();

  std::string grammarFile;
  std::string grammarName;
  CLI::App* grammarCommand = app.add_subcommand(
      "grammar", "Prints the speech grammar the library writes for the dialog's character, as 8-bit text.");
  grammarCommand->add_option("FILE", grammarFile, "dialog file")->required()->check(CLI::ExistingFile);
  grammarCommand->add_option("-n,--name", grammarName, "the character name (default: the file name)");

  std::string audioFile;
  std::string audioName;
  CLI::App* audioCommand = app.add_subcommand(
      "audio",
      "Lists the dialog's audio clips, one a line: the sound file, a tab, and the (8-bit) text it speaks.");
  audioCommand->add_option("FILE", audioFile, "dialog file")->required()->check(CLI::ExistingFile);
  audioCommand->add_option("-n,--name", audioName, "the character name (default: the file name)");

  // The macro returns from run itself on a parse error and also for --help, with the exit code
  // CLI11 chooses, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  if (checkCommand->parsed()) return check(checkFiles, checkName, checkGame, quiet);
  if (scrambleCommand->parsed()) return convert(true, in, out);
  if (unscrambleCommand->parsed()) return convert(false, in, out);
  if (grammarCommand->parsed()) return grammar(grammarFile, grammarName);
  if (audioCommand->parsed()) return audio(audioFile, audioName);
  // Not reached while each subcommand above has its line here; one added without a line would end
  // with 2.
  return 2;
}
}  // namespace

// Turns an exception from any command into a message and exit code 2, which keeps it apart from
// the 1 for a faulty dialog or a failed conversion. Uncaught, it would end the program through
// std::terminate.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kivdialog: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kivdialog: unexpected failure\n";
  }
  return 2;
}
