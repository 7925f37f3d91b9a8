/*
 * Decodes an audio file through libsndfile and hands it out as 16-bit mono samples at the rate
 * asked for. Opening sets up a resampler only if the file's rate differs; after that, reading
 * takes samples from converted_ and has the next piece decoded whenever that runs dry. The
 * position and the end flags live in the object, so each read goes on where the last one stopped.
 */
#include "audio_file_reader.h"

#include <algorithm>

#include "error_text.h"
#include "sndfile_calls.h"

namespace kiv::audioin {
namespace {

constexpr sf_count_t kFramesPerPiece = 2048;

}  // namespace

AudioFileReader::~AudioFileReader() {
  if (file_ != nullptr) sndfileCalls(nullptr)->close(file_);
}

LhsAudioInStatus AudioFileReader::open(const std::string& path, std::uint32_t rate) {
  path_ = path;
  std::string reason;
  const SndfileCalls* sf = sndfileCalls(&reason);
  if (sf == nullptr) return failure("Cannot read the audio file '" + path + "': " + reason);
  SF_INFO info{};
  file_ = sf->open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) return failure("Cannot read the audio file '" + path + "': " + sf->strerror(nullptr));
  // A failure from here on leaves file_ set, and the destructor closes it.
  if (info.channels < 1 || info.samplerate < 1) {
    return failure("The audio file '" + path + "' has no channels or no sampling rate");
  }
  channels_ = info.channels;
  if (static_cast<std::uint32_t>(info.samplerate) != rate) {
    resampler_ = std::make_unique<Resampler>(info.samplerate, rate);
    if (!resampler_->valid()) {
      return failure("The audio file '" + path + "' cannot be converted to " + std::to_string(rate) + " Hz");
    }
  }
  frames_.resize(static_cast<std::size_t>(kFramesPerPiece) * static_cast<std::size_t>(channels_));
  return LHS_AUDIOIN_OK;
}

LhsAudioInStatus AudioFileReader::failure(std::string reason) {
  error_ = std::move(reason);
  return fail(LHS_AUDIOIN_E_FILE, error_);
}

// inputEnded_ and finished_ are separate because the resampler may still hold audio after the last
// frame of the file. The piece that meets the end flushes it, and finished_ is set once a piece
// yields nothing more or the conversion fails.
void AudioFileReader::refill() {
  converted_.clear();
  convertedPosition_ = 0;
  mono_.clear();
  if (!inputEnded_) {
    const sf_count_t got = sndfileCalls(nullptr)->readfFloat(file_, frames_.data(), kFramesPerPiece);
    if (got <= 0) inputEnded_ = true;
    for (sf_count_t f = 0; f < got; ++f) {
      float sum = 0.0f;
      for (int c = 0; c < channels_; ++c) sum += frames_[static_cast<std::size_t>(f * channels_ + c)];
      mono_.push_back(sum / static_cast<float>(channels_));
    }
  }
  if (resampler_ == nullptr) {
    converted_.swap(mono_);
    if (converted_.empty() && inputEnded_) finished_ = true;
    return;
  }
  const bool hadInput = !mono_.empty();
  if (!resampler_->process(mono_.data(), mono_.size(), inputEnded_, converted_) ||
      (converted_.empty() && inputEnded_ && !hadInput)) {
    finished_ = true;
  }
}

std::uint32_t AudioFileReader::read(std::int16_t* samples, std::uint32_t count) {
  std::uint32_t filled = 0;
  while (filled < count && !finished_ && file_ != nullptr) {
    if (convertedPosition_ == converted_.size()) {
      refill();
      continue;
    }
    // Takes the smaller of what is wanted and what is left. At equal rates, a read of 3000 takes
    // 2048 from one full piece and 952 from the next, leaving 1096 for the next call.
    const auto n = static_cast<std::uint32_t>(
        std::min<std::size_t>(count - filled, converted_.size() - convertedPosition_));
    floatToShort(converted_.data() + convertedPosition_, samples + filled, n);
    convertedPosition_ += n;
    filled += n;
  }
  return filled;
}

}  // namespace kiv::audioin
