#include "loader/dialog_file.h"

#include <cstring>
#include <memory>
#include <new>

#include "loader/dialog_builder.h"
#include "loader/dialog_reader.h"

namespace kiv::loader {

bool readDialogFile(const char* path, DialogBuilder& builder) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kDialogRecordCapacity]);
  if (!buffer || !openDialogInput(path)) return false;
  while (readDialogRecord(buffer.get()) >= 0) builder.addRecords(buffer.get());
  closeDialogInput();
  builder.finish();
  return true;
}

bool isDialogName(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0) return false;
  if (std::strstr(name, "..") != nullptr) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F || *c == '/' || *c == '\\' || *c == ':') return false;
  }
  return true;
}

}  // namespace kiv::loader
