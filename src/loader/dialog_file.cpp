#include "loader/dialog_file.h"

#include <cstring>
#include <memory>
#include <new>

#include "containers/block_pool.h"
#include "grammar/grammar_file.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_reader.h"

namespace kiv::loader {
namespace {

// A to Z fold to a to z, whatever the locale.
bool equalsIgnoringAsciiCase(const char* a, const char* b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a != '\0' && lower(*a) == lower(*b); ++a, ++b) {
  }
  return *a == '\0' && *b == '\0';
}

}  // namespace

bool readDialogFile(const char* path, DialogBuilder& builder) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kDialogRecordCapacity]);
  if (!buffer || !openDialogInput(path)) return false;
  // The character's records and texts lie together, in the order of the file.
  const kiv::containers::BlockArena arena;
  // A record of a text line holds its newline after the length the reader counts.
  for (int length = readDialogRecord(buffer.get()); length >= 0; length = readDialogRecord(buffer.get()))
    builder.addRecords(buffer.get(), static_cast<std::size_t>(length) + (buffer[length] == '\n' ? 1 : 0));
  closeDialogInput();
  builder.finish();
  return true;
}

bool isDialogName(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0) return false;
  if (std::strstr(name, "..") != nullptr) return false;
  // The word list's grammar and label go by that name: a character of it would take their
  // place, in any case, where file names fold case.
  if (equalsIgnoringAsciiCase(name, grammar::kWordListName)) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F || *c == '/' || *c == '\\' || *c == ':') return false;
  }
  return true;
}

}  // namespace kiv::loader
