#ifndef KIV_AUDIOIN_PULSE_CALLS_H
#define KIV_AUDIOIN_PULSE_CALLS_H

#include <pulse/pulseaudio.h>

namespace kiv::audioin {

// The sound server client calls that list its sources for device:NAME. The client library
// brings libsndfile and its codecs with it, which a host that never names a source does not
// need, so it is loaded on the first listing instead of with the library.
struct PulseCalls {
  decltype(&pa_mainloop_new) mainloopNew;
  decltype(&pa_mainloop_get_api) mainloopGetApi;
  decltype(&pa_mainloop_prepare) mainloopPrepare;
  decltype(&pa_mainloop_poll) mainloopPoll;
  decltype(&pa_mainloop_dispatch) mainloopDispatch;
  decltype(&pa_mainloop_free) mainloopFree;
  decltype(&pa_context_new) contextNew;
  decltype(&pa_context_connect) contextConnect;
  decltype(&pa_context_get_state) contextGetState;
  decltype(&pa_context_get_source_info_list) contextGetSourceInfoList;
  decltype(&pa_context_disconnect) contextDisconnect;
  decltype(&pa_context_unref) contextUnref;
  decltype(&pa_operation_cancel) operationCancel;
  decltype(&pa_operation_unref) operationUnref;
};

// The calls, loaded once for the process (on any thread); null when the client library cannot
// be loaded (no sound server client on the machine: there are then no server sources).
const PulseCalls* pulseCalls();

}  // namespace kiv::audioin

#endif
