#ifndef KIV_AUDIOIN_SNDFILE_CALLS_H
#define KIV_AUDIOIN_SNDFILE_CALLS_H

#include <sndfile.h>

#include <string>

namespace kiv::audioin {

// The libsndfile calls the audio file reader makes. libsndfile brings every codec it knows
// (FLAC, Ogg Vorbis, Opus, MPEG) into the process, which a host listening on a microphone
// never uses, so it is loaded on the first audio file instead of with the library.
struct SndfileCalls {
  decltype(&sf_open) open;
  decltype(&sf_readf_float) readfFloat;
  decltype(&sf_close) close;
  decltype(&sf_strerror) strerror;
};

// The calls, loaded once for the process (on any thread); null when libsndfile cannot be
// loaded, with the reason in `error`.
const SndfileCalls* sndfileCalls(std::string* error);

}  // namespace kiv::audioin

#endif
