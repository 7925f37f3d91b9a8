/*
 * Gets a dialog's speech grammar by loading the dialog into a character, letting the library's
 * writer produce its file, and reading that file back as 8-bit text. The writer uses a fixed
 * relative path and echoes to standard output, so it runs inside two guards: one moves the process
 * into a temporary folder, the other silences the output descriptor. Both change state of the
 * whole process, so no other thread may depend on the working directory or standard output
 * meanwhile.
 */
#include "dialog_grammar_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"
#include "platform/files.h"

namespace kivdialog {
namespace {

// Standard output sent to /dev/null while it lives: the writer echoes every rule line.
class QuietStandardOutput {
 public:
  // Flushing first sends text already buffered to the real output. The comma operator then keeps
  // the result of dup, which is -1 on failure.
  QuietStandardOutput() : saved_((std::fflush(stdout), dup(STDOUT_FILENO))) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStandardOutput() {
    // The echo may still sit in the stdio buffer; flushed after the descriptor is restored, it
    // would show up in the real output.
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  QuietStandardOutput(const QuietStandardOutput&) = delete;
  QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

 private:
  int saved_;
};

// Runs in a new temporary folder, made the working directory for the object's life.
class TemporaryWorkingDirectory {
 public:
  TemporaryWorkingDirectory() {
    std::error_code ignored;
    previous_ = std::filesystem::current_path(ignored);
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "kivdialog.XXXXXX").string();
    // mkdtemp puts the folder's real name over the X characters, so pattern holds the path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    std::filesystem::current_path(directory_, ignored);
    // A successful call clears the code, so this judges the change of directory alone, not the
    // calls before it.
    ok_ = !ignored;
  }
  ~TemporaryWorkingDirectory() {
    std::error_code ignored;
    // The process leaves the folder before deleting it. If none was made, directory_ is empty and
    // nothing is removed.
    std::filesystem::current_path(previous_, ignored);
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
  TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

  bool ok() const { return ok_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
  bool ok_ = false;
};

}  // namespace

bool dialogGrammarText(const std::string& path, const std::string& name, std::string* text,
                       std::string* message) {
  if (!kiv::loader::isDialogName(name.c_str())) {
    *message = "'" + name + "' cannot name a character";
    return false;
  }
  auto* character = new KivCharacter();
  std::vector<KivPhrase*> goals;
  bool read = false;
  {
    // The builder's scope ends before the character is written or destroyed; the goals are taken
    // out while it lives because the cleanup needs them.
    kiv::loader::DialogBuilder builder(character, name.c_str(), nullptr);
    read = kiv::loader::readDialogFile(path.c_str(), builder);
    goals = builder.goals();
  }
  bool written = false;
  std::vector<unsigned char> bytes;
  if (read) {
    // The dialog was read above, before the directory changes, so a relative path still counted
    // from the caller's folder.
    TemporaryWorkingDirectory scratch;
    if (scratch.ok() && kiv::platform::createDirectory("Vorlant") &&
        kiv::platform::createDirectory("Vorlant/data") &&
        kiv::platform::createDirectory("Vorlant/data/dialogs")) {
      QuietStandardOutput quiet;
      written = KivCreateBNFFile(character, true);
    }
    const std::string grammar = std::string(".\\Vorlant\\data\\dialogs\\") + character->getName() + ".bnf";
    // This must happen while scratch lives, as its destructor deletes the file.
    if (written) written = kiv::platform::readWholeFile(grammar.c_str(), &bytes);
  }
  // Stands before the result checks so that the failing returns release the character and its
  // goals too.
  kiv::loader::destroyDialogContent(character, goals);
  if (!read) {
    *message = path + ": cannot be read as a dialog";
    return false;
  }
  if (!written) {
    *message = path + ": no grammar: the dialog has no player phrases";
    return false;
  }
  text->clear();
  // Each unit is two bytes, low one first: E4 00 becomes the byte E4, while AC 20 is 0x20AC, above
  // 0xFF, and becomes '?'. An odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = bytes[i] | (static_cast<unsigned>(bytes[i + 1]) << 8);
    text->push_back(static_cast<char>(unit <= 0xFF ? unit : '?'));
  }
  return true;
}

}  // namespace kivdialog
