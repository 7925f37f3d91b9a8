/*
 * Asks the sound server for its capture sources by running a PulseAudio main loop of its own on
 * the calling thread, until the list ends, the connection fails or the patience runs out. onSource
 * gathers the entries into a Listing on the caller's stack while the loop dispatches, so no lock
 * is needed.
 */
#include "server_sources.h"

#include <chrono>

#include "pulse_calls.h"

namespace kiv::audioin {
namespace {

constexpr auto kPatience = std::chrono::seconds(2);

struct Listing {
  std::vector<ServerSource> sources;
  bool done = false;
};

void onSource(pa_context*, const pa_source_info* info, int eol, void* userData) {
  auto* listing = static_cast<Listing*>(userData);
  // A nonzero eol comes without an entry and closes the list, whether at its end or on an error.
  if (eol != 0 || info == nullptr) {
    listing->done = true;
    return;
  }
  listing->sources.push_back(
      {info->name != nullptr ? info->name : "", info->description != nullptr ? info->description : ""});
}

}  // namespace

std::vector<ServerSource> listServerSources() {
  const PulseCalls* pa = pulseCalls();
  if (pa == nullptr) return {};
  Listing listing;
  pa_mainloop* loop = pa->mainloopNew();
  if (loop == nullptr) return {};
  pa_context* context = pa->contextNew(pa->mainloopGetApi(loop), "kivAudioIn");
  pa_operation* operation = nullptr;
  if (context != nullptr && pa->contextConnect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    // Each iteration waits at most 100 ms, so a server that never answers costs the patience.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!listing.done && std::chrono::steady_clock::now() < deadline) {
      const pa_context_state_t state = pa->contextGetState(context);
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      // The operation pointer also marks the request as sent, so later rounds do not ask again.
      if (state == PA_CONTEXT_READY && operation == nullptr) {
        operation = pa->contextGetSourceInfoList(context, onSource, &listing);
        if (operation == nullptr) break;
      }
      if (pa->mainloopPrepare(loop, 100000) < 0 || pa->mainloopPoll(loop) < 0 ||
          pa->mainloopDispatch(loop) < 0)
        break;
    }
  }
  // Cancelling first keeps onSource from being called with a Listing that is about to go. The loop
  // is freed last, because the context was built on its API.
  if (operation != nullptr) {
    pa->operationCancel(operation);
    pa->operationUnref(operation);
  }
  if (context != nullptr) {
    pa->contextDisconnect(context);
    pa->contextUnref(context);
  }
  pa->mainloopFree(loop);
  // A list cut short by the deadline or a lost connection is dropped, not returned in part.
  if (!listing.done) return {};
  return listing.sources;
}

bool isPlainSourceName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Written-out ASCII ranges do not depend on the locale: "room.monitor" passes, "hw:0,1" fails
    // at the colon.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace kiv::audioin
