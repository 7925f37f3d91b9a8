#ifndef KIV_AUDIOIN_RESAMPLER_H
#define KIV_AUDIOIN_RESAMPLER_H

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace kiv::audioin {

// A mono stream converted from one sampling rate to another (libsamplerate), piece by piece.
class Resampler {
 public:
  Resampler(double fromRate, double toRate);
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  ~Resampler();

  // False when the converter could not be made; then process does nothing.
  bool valid() const { return state_ != nullptr; }

  // Converts all `count` samples and appends what comes out to `output`. With `last`, the
  // stream ends here and the converter's remaining samples come out too.
  bool process(const float* input, std::size_t count, bool last, std::vector<float>& output);

 private:
  SRC_STATE* state_ = nullptr;
  double ratio_;
};

// Float samples in [-1, 1] to 16-bit, clipped.
void floatToShort(const float* input, std::int16_t* output, std::size_t count);

}  // namespace kiv::audioin

#endif
