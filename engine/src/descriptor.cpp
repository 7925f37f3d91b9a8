/*
 * Reads, writes and checks the small "key = value" text that names a recogniser's backend and
 * model files. parseDescriptor splits the text into lines and hands each pair to setValue, which
 * checks the value and stores it; the first error ends the parse with its line number where there
 * is one. formatDescriptor writes the same format back. Whether the named files exist is left to
 * checkModelFiles, so a descriptor can parse without its model being there.
 */
#include "descriptor.h"

#include <charconv>
#include <set>
#include <string_view>

#include "platform/files.h"

namespace kiv::engine {
namespace {

constexpr std::size_t kMaxDescriptorBytes = 64 * 1024;
constexpr std::size_t kMaxValueBytes = 1024;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The '\r' goes only at the end, which lets files with Windows line ends parse like others.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string lineError(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

bool setValue(std::string_view key, std::string_view value, int line, Descriptor* d, std::string* error) {
  if (key == "backend") {
    if (value == "pocketsphinx") {
      d->backend = Backend::PocketSphinx;
    } else if (value == "scripted") {
      d->backend = Backend::Scripted;
    } else {
      *error =
          lineError(line, "backend must be 'pocketsphinx' or 'scripted', not '" + std::string(value) + "'");
      return false;
    }
  } else if (key == "model" || key == "dictionary" || key == "phone_model") {
    std::string& target = key == "model" ? d->model : key == "dictionary" ? d->dictionary : d->phoneModel;
    target = std::string(value);
  } else if (key == "sample_rate") {
    int rate = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), rate);
    // The end pointer must reach the end of the value, or "16000Hz" would pass as 16000. A number
    // too large for int fails through ec, and 16050 fails because it leaves 50 after division by
    // 100.
    if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || rate < 8000 ||
        rate > 48000 || rate % 100 != 0) {
      *error = lineError(
          line, "sample_rate must be a multiple of 100 from 8000 to 48000, not '" + std::string(value) + "'");
      return false;
    }
    d->sampleRate = rate;
  } else if (key == "g2p_language") {
    if (value != "es") {
      *error = lineError(line, "g2p_language must be 'es', not '" + std::string(value) + "'");
      return false;
    }
    d->g2pLanguage = std::string(value);
  } else {
    *error = lineError(line, "unknown key '" + std::string(key) + "'");
    return false;
  }
  return true;
}

}  // namespace

bool parseDescriptor(const void* data, std::size_t size, Descriptor* descriptor, std::string* error) {
  if (data == nullptr || size == 0) {
    *error = "the descriptor is empty";
    return false;
  }
  if (size > kMaxDescriptorBytes) {
    *error = "the descriptor is larger than 64 KiB: not a kivEngine descriptor";
    return false;
  }
  const std::string_view text(static_cast<const char*>(data), size);
  // Filled in place of *descriptor, so the caller's object stays untouched when any line fails.
  Descriptor result;
  std::set<std::string, std::less<>> seen;
  int line = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    ++line;
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(position, end - position);
    // Steps over the line break; after a last line without one, position passes the size and the
    // loop ends.
    position = end + 1;
    for (const char c : content) {
      // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 paths, would be
      // negative and count as control characters. The test runs before comments are skipped, so it
      // covers them too.
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
        *error = lineError(line, "control character in the text: not a kivEngine descriptor");
        return false;
      }
    }
    content = trim(content);
    // '#' starts a comment only at the beginning of a line; later in a line it belongs to the
    // value.
    if (content.empty() || content.front() == '#') continue;
    // The first '=' splits the line, so a value may itself contain '='.
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      *error = lineError(line, "expected 'key = value'");
      return false;
    }
    const std::string_view key = trim(content.substr(0, equals));
    const std::string_view value = trim(content.substr(equals + 1));
    if (key.empty()) {
      *error = lineError(line, "expected a key before '='");
      return false;
    }
    if (value.empty() || value.size() > kMaxValueBytes) {
      *error = lineError(line, "key '" + std::string(key) + "' needs a value of 1 to 1024 characters");
      return false;
    }
    if (seen.count(key) != 0) {
      *error = lineError(line, "key '" + std::string(key) + "' is given twice");
      return false;
    }
    if (!setValue(key, value, line, &result, error)) return false;
    // Keys are remembered only after their value was accepted; the set catches repeats and a
    // missing backend.
    seen.emplace(key);
  }
  // Only backend is required: the other keys keep the defaults of Descriptor when absent.
  if (seen.count("backend") == 0) {
    *error = "missing key 'backend'";
    return false;
  }
  *descriptor = result;
  return true;
}

// Writes all six keys, whichever backend is set. A key added to setValue needs a line here too, or
// it is lost when a descriptor is written and read again.
std::string formatDescriptor(const Descriptor& d) {
  std::string text = "# kivEngine acoustic data descriptor\n";
  text += std::string("backend = ") + (d.backend == Backend::Scripted ? "scripted" : "pocketsphinx") + "\n";
  text += "model = " + d.model + "\n";
  text += "dictionary = " + d.dictionary + "\n";
  text += "phone_model = " + d.phoneModel + "\n";
  text += "sample_rate = " + std::to_string(d.sampleRate) + "\n";
  text += "g2p_language = " + d.g2pLanguage + "\n";
  return text;
}

bool checkModelFiles(const Descriptor& d, std::string* error) {
  // The scripted backend passes without a look at the disk.
  if (d.backend == Backend::Scripted) return true;
  if (!platform::isDirectory(d.model.c_str())) {
    *error = "model directory '" + d.model + "' does not exist";
    return false;
  }
  // Tests presence only, not content, and reports the first file that is absent.
  for (const char* file : {"mdef", "means", "variances", "transition_matrices"}) {
    const std::string path = d.model + "/" + file;
    if (!platform::fileExists(path.c_str())) {
      *error = "model directory '" + d.model + "' has no '" + file + "'";
      return false;
    }
  }
  if (!platform::fileExists(d.dictionary.c_str())) {
    *error = "dictionary '" + d.dictionary + "' does not exist";
    return false;
  }
  if (!platform::fileExists(d.phoneModel.c_str())) {
    *error = "phone model '" + d.phoneModel + "' does not exist";
    return false;
  }
  return true;
}

}  // namespace kiv::engine
