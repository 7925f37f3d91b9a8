/*
 * Binds four libsndfile functions at run time and keeps the outcome, a failure as much as a
 * success, so a library that could not be loaded is not tried again.
 */
#include "sndfile_calls.h"

#include "loaded_library.h"

namespace kiv::audioin {
namespace {

// The library's name since libsndfile 1.0; its interface has kept to it.
constexpr const char* kSndfileName = "libsndfile.so.1";

struct Loaded {
  SndfileCalls calls{};
  bool ok = false;
  std::string error;
};

Loaded load() {
  Loaded loaded;
  void* library = openLibrary(kSndfileName, &loaded.error);
  if (library == nullptr) return loaded;
  SndfileCalls& c = loaded.calls;
  std::string* e = &loaded.error;
  // The chain stops at the first symbol that cannot be bound. A partly filled table stays inside,
  // because sndfileCalls checks ok before handing it out.
  loaded.ok = bindCall(library, kSndfileName, "sf_open", &c.open, e) &&
              bindCall(library, kSndfileName, "sf_readf_float", &c.readfFloat, e) &&
              bindCall(library, kSndfileName, "sf_close", &c.close, e) &&
              bindCall(library, kSndfileName, "sf_strerror", &c.strerror, e);
  return loaded;
}

}  // namespace

const SndfileCalls* sndfileCalls(std::string* error) {
  static const Loaded loaded = load();  // once, safely among threads
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.calls : nullptr;
}

}  // namespace kiv::audioin
