/*
 * Fills each request from the file reader and pads what the reader leaves short with zeros.
 */
#include "file_source.h"

#include <algorithm>

namespace kiv::audioin {

LhsAudioInStatus FileSource::produce(std::int16_t* samples, std::uint32_t count) {
  const std::uint32_t got = reader_.read(samples, count);
  std::fill(samples + got, samples + count, std::int16_t{0});
  return LHS_AUDIOIN_OK;
}

}  // namespace kiv::audioin
