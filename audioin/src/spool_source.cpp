/*
 * Plays the files of a directory one after another, with silence between them, as one unbroken run
 * of samples. produce fills its buffer from the current reader or with zeros; once silence_ has
 * reached a second it asks nextFile for a candidate and opens it. A file that ends goes through
 * finishCurrent, which deletes it and starts the gap anew, and one that cannot be opened goes
 * through skip, which makes nextFile pass over it while its identity stays the same.
 */
#include "spool_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "error_text.h"

namespace kiv::audioin {

LhsAudioInStatus SpoolSource::open(const std::string& directory) {
  directory_ = directory;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    return fail(LHS_AUDIOIN_E_SOURCE, "The spool directory '" + directory + "' does not exist");
  }
  // Played files are removed, so the directory must be writable.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "The spool directory '" + directory + "' is not writable: " + std::strerror(errno));
  }
  return LHS_AUDIOIN_OK;
}

namespace {

// What a file is now, to notice that another has taken its name.
std::string identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  // The inode tells a file renamed into place from the old one even when size and time are equal.
  return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

}  // namespace

bool SpoolSource::isTemporaryName(const std::string& name) {
  // The length test keeps the start position from wrapping below zero: "a.tmp" has 5 characters
  // and is compared from position 1.
  return name.empty() || name.front() == '.' ||
         (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
}

LhsAudioInStatus SpoolSource::nextFile(std::optional<std::string>& path) {
  path.reset();
  std::error_code error;
  std::filesystem::directory_iterator it(directory_, error);
  if (error) {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "The spool directory '" + directory_ + "' cannot be read: " + error.message());
  }
  std::optional<std::string> first;
  // On an error, increment turns the iterator into the end one, so the loop stops and the check
  // after it reports the failure.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (isTemporaryName(name) || !it->is_regular_file(typeError)) continue;
    const auto skipped = skipped_.find(name);
    if (skipped != skipped_.end()) {
      // Unchanged since it was skipped, so it is passed over; a different identity drops the entry
      // and the name competes again.
      if (skipped->second == identity(it->path().string())) continue;
      skipped_.erase(skipped);
    }
    // Names compare character by character, so "10.wav" plays before "2.wav".
    if (!first || name < *first) first = name;
  }
  if (error) {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "The spool directory '" + directory_ + "' cannot be read: " + error.message());
  }
  if (first) path = (std::filesystem::path(directory_) / *first).string();
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus SpoolSource::finishCurrent() {
  // The path is copied because the reader that holds it is destroyed on the next line, before the
  // file is removed.
  const std::string path = current_->path();
  current_.reset();
  silence_ = 0;
  std::error_code error;
  // Gone already is fine: someone took it back after it was played.
  if (!std::filesystem::remove(path, error) && error) {
    return fail(LHS_AUDIOIN_E_SOURCE,
                "The played file '" + path + "' cannot be removed from the spool: " + error.message());
  }
  return LHS_AUDIOIN_OK;
}

void SpoolSource::skip(const std::string& path, const std::string& reason) {
  skipped_[std::filesystem::path(path).filename().string()] = identity(path);
  std::fprintf(stderr, "kivAudioIn: skipped in the spool: %s\n", reason.c_str());
}

LhsAudioInStatus SpoolSource::produce(std::int16_t* samples, std::uint32_t count) {
  const std::uint64_t gap = rate();  // one second
  std::uint32_t filled = 0;
  bool looked = false;  // the directory is listed at most once per call
  while (filled < count) {
    if (current_ != nullptr) {
      filled += current_->read(samples + filled, count - filled);
      if (current_->finished()) {
        const LhsAudioInStatus status = finishCurrent();
        if (status != LHS_AUDIOIN_OK) return status;
      }
      continue;
    }
    if (silence_ >= gap && !looked) {
      looked = true;
      std::optional<std::string> path;
      const LhsAudioInStatus status = nextFile(path);
      if (status != LHS_AUDIOIN_OK) return status;
      if (path) {
        auto reader = std::make_unique<AudioFileReader>();
        if (reader->open(*path, rate()) != LHS_AUDIOIN_OK) {
          // Not the spool's to delete, and no reason to stop: the next file plays.
          skip(*path, reader->error());
          // Looking again in this call cannot loop on the same file, since skip has just recorded
          // it.
          looked = false;
          continue;
        }
        current_ = std::move(reader);
        looked = false;
        continue;
      }
    }
    std::uint64_t quiet = count - filled;
    // Silence stops exactly where the gap ends, so that a file can start mid-buffer. At 16000 Hz
    // with silence_ at 15000 and 4000 samples wanted, 1000 zeros are written, then the directory
    // is listed, and the other 3000 come from a file or are silence too.
    if (silence_ < gap) quiet = std::min<std::uint64_t>(quiet, gap - silence_);
    std::fill(samples + filled, samples + filled + quiet, std::int16_t{0});
    filled += static_cast<std::uint32_t>(quiet);
    // The count runs on past the gap, so after a long quiet a new file starts with the next call.
    silence_ += quiet;
  }
  return LHS_AUDIOIN_OK;
}

}  // namespace kiv::audioin
