/*
 * Rewrites a dialog from one encoding into the other by pulling records out of the loader's reader
 * and collecting the whole result in memory. Both directions refuse an input that is already in
 * the target encoding, loop until the reader gives a negative length, and write the output only
 * after the input was read to its end and closed. The open input is state kept by the reader,
 * outside these functions, so each successful open needs its close on every way out, and one
 * conversion must finish before the next begins.
 */
#include "dialog_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "loader/dialog_reader.h"
#include "platform/files.h"

namespace kivdialog {
namespace {

using kiv::loader::kDialogRecordCapacity;

// The length goes out in clear as four bytes, lowest first, and only the record's bytes are XORed
// with the key. A 10-byte record gives 0A 00 00 00 and ten scrambled bytes, 14 in all.
void appendFrame(std::string* out, const char* record, std::size_t length) {
  const auto n = static_cast<std::uint32_t>(length);
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((n >> shift) & 0xFF));
  for (std::size_t i = 0; i < length; ++i)
    out->push_back(
        static_cast<char>(static_cast<unsigned char>(record[i]) ^ kiv::loader::kDialogScrambleKey));
}

bool writeOut(const std::string& path, const std::string& bytes, std::string* message) {
  if (kiv::platform::replaceFile(path.c_str(), bytes.data(), bytes.size())) return true;
  *message = path + ": cannot be written";
  return false;
}

}  // namespace

bool scrambleDialog(const std::string& in, const std::string& out, std::string* message) {
  if (!kiv::loader::openDialogInput(in.c_str())) {
    *message = in + ": cannot be read as a dialog";
    return false;
  }
  if (kiv::loader::dialogInputIsScrambled()) {
    kiv::loader::closeDialogInput();
    *message = in + ": is scrambled already";
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[kDialogRecordCapacity]);
  std::string bytes;
  appendFrame(&bytes, kiv::loader::dialogVersionText(), kiv::loader::kDialogVersionLength);
  // A length of 0 is an empty record and still gets its frame; only a negative one ends the loop.
  for (int length = kiv::loader::readDialogRecord(buffer.get()); length >= 0;
       length = kiv::loader::readDialogRecord(buffer.get()))
    appendFrame(&bytes, buffer.get(), static_cast<std::size_t>(length));
  // The loop ends alike at the true end and where reading broke off, so the reader is asked which
  // it was before anything is written.
  const bool broken = kiv::loader::dialogInputBrokenOff();
  kiv::loader::closeDialogInput();
  if (broken) {
    *message = in + ": cannot be read to its end";
    return false;
  }
  return writeOut(out, bytes, message);
}

bool unscrambleDialog(const std::string& in, const std::string& out, std::string* message) {
  const bool opened = kiv::loader::openDialogInput(in.c_str());
  if (!opened || !kiv::loader::dialogInputIsScrambled()) {
    // A plain text dialog does open, so it must be closed here; after a failed open there is
    // nothing to close.
    if (opened) kiv::loader::closeDialogInput();
    *message = in + ": is no scrambled dialog";
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[kDialogRecordCapacity]);
  std::string bytes(kiv::loader::dialogVersionText());
  bytes += '\n';
  bool ok = true;
  for (int length = kiv::loader::readDialogRecord(buffer.get()); length >= 0;
       length = kiv::loader::readDialogRecord(buffer.get())) {
    const auto size = static_cast<std::size_t>(length);
    // Either line end would change the record when the text is scrambled again. The size test
    // keeps an empty record from indexing before the buffer.
    if (std::memchr(buffer.get(), '\n', size) != nullptr || (size > 0 && buffer[size - 1] == '\r')) {
      *message = in + ":" + std::to_string(kiv::loader::dialogRecordLine()) +
                 ": the record holds a line end of its own and cannot be written as one line";
      ok = false;
      break;
    }
    bytes.append(buffer.get(), size);
    bytes += '\n';
  }
  // Asked only when no record was refused, so the earlier message with its line number is kept.
  if (ok && kiv::loader::dialogInputBrokenOff()) {
    *message = in + ": breaks off inside a record";
    ok = false;
  }
  kiv::loader::closeDialogInput();
  return ok && writeOut(out, bytes, message);
}

}  // namespace kivdialog
