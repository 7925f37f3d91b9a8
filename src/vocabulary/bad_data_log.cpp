/*
 * Gathers reports in memory and writes them in one go, merging in those that depend on a file
 * check. The checks must have been run before write, since an unanswered one counts as a file that
 * does not open.
 */
#include "vocabulary/bad_data_log.h"

#include "platform/files.h"

namespace kiv::vocabulary {

namespace {

void appendReport(std::string& to, const char* characterName, const char* message, const char* subject) {
  to += "character: ";
  to += characterName != nullptr ? characterName : "";
  to += "\n  ";
  to += message;
  to += '"';
  to += subject != nullptr ? subject : "";
  to += "\"\n";
}

}  // namespace

BadDataLog::~BadDataLog() {
  // Without this, the empty AudioFileCheck would turn each waiting report into a missing file.
  waiting.clear();
  write(AudioFileCheck());
}

void BadDataLog::open() {
  if (opened) return;
  // Set before the attempt, so a failed open is not tried again.
  opened = true;
  file = kiv::platform::openFile(kBadDataLogPath, "a");
}

void BadDataLog::report(const char* characterName, const char* message, const char* subject) {
  open();
  if (file != nullptr) appendReport(text, characterName, message, subject);
}

void BadDataLog::reportUnlessOpens(const char* characterName, const char* path, int check) {
  open();
  if (file != nullptr) waiting.push_back(Waiting{text.size(), characterName, path, check});
}

void BadDataLog::write(const AudioFileCheck& files) {
  if (file == nullptr) return;
  if (!waiting.empty()) {
    std::string all;
    all.reserve(text.size() + 64 * waiting.size());
    std::size_t from = 0;
    for (const Waiting& report : waiting) {
      // Positions never decrease, as text only grows until here. A report waiting at 100 in 150
      // bytes goes between bytes 0-99 and 100-149.
      all.append(text, from, report.at - from);
      from = report.at;
      if (!files.opens(report.check)) appendReport(all, report.characterName, kNoAudioFile, report.path);
    }
    all.append(text, from, std::string::npos);
    text.swap(all);
    waiting.clear();
  }
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
  text.clear();
  std::fclose(file);
  file = nullptr;
}

}  // namespace kiv::vocabulary
