/*
 * Binds the sound server's client functions at run time and hands them out as one table. load
 * opens the library and looks up each function by name; pulseCalls keeps the result for the
 * process and exposes it only if every lookup succeeded. A failed load is kept as well, so later
 * calls return null without another attempt.
 */
#include "pulse_calls.h"

#include <string>

#include "loaded_library.h"

namespace kiv::audioin {
namespace {

constexpr const char* kPulseName = "libpulse.so.0";

struct Loaded {
  PulseCalls calls{};
  bool ok = false;
};

Loaded load() {
  Loaded loaded;
  // Load errors end here: callers see only a null table, not the reason.
  std::string error;
  void* library = openLibrary(kPulseName, &error);
  if (library == nullptr) return loaded;
  PulseCalls& c = loaded.calls;
  std::string* e = &error;
  // The chain stops at the first missing function and leaves the later pointers null, so the table
  // may be used only when ok is true.
  loaded.ok =
      bindCall(library, kPulseName, "pa_mainloop_new", &c.mainloopNew, e) &&
      bindCall(library, kPulseName, "pa_mainloop_get_api", &c.mainloopGetApi, e) &&
      bindCall(library, kPulseName, "pa_mainloop_prepare", &c.mainloopPrepare, e) &&
      bindCall(library, kPulseName, "pa_mainloop_poll", &c.mainloopPoll, e) &&
      bindCall(library, kPulseName, "pa_mainloop_dispatch", &c.mainloopDispatch, e) &&
      bindCall(library, kPulseName, "pa_mainloop_free", &c.mainloopFree, e) &&
      bindCall(library, kPulseName, "pa_context_new", &c.contextNew, e) &&
      bindCall(library, kPulseName, "pa_context_connect", &c.contextConnect, e) &&
      bindCall(library, kPulseName, "pa_context_get_state", &c.contextGetState, e) &&
      bindCall(library, kPulseName, "pa_context_get_source_info_list", &c.contextGetSourceInfoList, e) &&
      bindCall(library, kPulseName, "pa_context_disconnect", &c.contextDisconnect, e) &&
      bindCall(library, kPulseName, "pa_context_unref", &c.contextUnref, e) &&
      bindCall(library, kPulseName, "pa_operation_cancel", &c.operationCancel, e) &&
      bindCall(library, kPulseName, "pa_operation_unref", &c.operationUnref, e);
  return loaded;
}

}  // namespace

const PulseCalls* pulseCalls() {
  static const Loaded loaded = load();  // once, safely among threads
  return loaded.ok ? &loaded.calls : nullptr;
}

}  // namespace kiv::audioin
