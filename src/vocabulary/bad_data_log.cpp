#include "vocabulary/bad_data_log.h"

#include "platform/files.h"

namespace kiv::vocabulary {

BadDataLog::~BadDataLog() {
  if (file != nullptr) std::fclose(file);
}

void BadDataLog::open() {
  if (opened) return;
  opened = true;
  file = kiv::platform::openFile(kBadDataLogPath, "a");
}

void BadDataLog::report(const char* characterName, const char* message, const char* subject) {
  open();
  if (file == nullptr) return;
  std::fprintf(file, "character: %s\n  %s\"%s\"\n", characterName != nullptr ? characterName : "", message,
               subject != nullptr ? subject : "");
}

}  // namespace kiv::vocabulary
