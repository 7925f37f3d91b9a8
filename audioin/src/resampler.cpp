#include "resampler.h"

#include <samplerate.h>

#include <cmath>

namespace kiv::audioin {

Resampler::Resampler(double fromRate, double toRate) : ratio_(toRate / fromRate) {
  int error = 0;
  // The fastest band-limited converter is transparent for speech and cheap enough to run
  // on the reader's thread.
  state_ = src_new(SRC_SINC_FASTEST, 1, &error);
}

Resampler::~Resampler() {
  if (state_ != nullptr) src_delete(state_);
}

bool Resampler::process(const float* input, std::size_t count, bool last, std::vector<float>& output) {
  if (state_ == nullptr) return false;
  float chunk[4096];
  SRC_DATA data{};
  data.data_in = input;
  data.input_frames = static_cast<long>(count);
  data.src_ratio = ratio_;
  data.end_of_input = last ? 1 : 0;
  for (;;) {
    data.data_out = chunk;
    data.output_frames = static_cast<long>(sizeof chunk / sizeof chunk[0]);
    if (src_process(state_, &data) != 0) return false;
    output.insert(output.end(), chunk, chunk + data.output_frames_gen);
    data.data_in += data.input_frames_used;
    data.input_frames -= data.input_frames_used;
    // Done when every input sample is taken and, at the end, nothing more comes out.
    if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) return true;
    if (data.input_frames_used == 0 && data.output_frames_gen == 0 && !last) return true;
  }
}

void floatToShort(const float* input, std::int16_t* output, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const float scaled = std::nearbyint(input[i] * 32768.0f);
    output[i] = scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : static_cast<short>(scaled);
  }
}

}  // namespace kiv::audioin
