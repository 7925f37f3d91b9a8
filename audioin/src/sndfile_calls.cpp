#include "sndfile_calls.h"

#include <dlfcn.h>

namespace kiv::audioin {
namespace {

// The library's name since libsndfile 1.0; its interface has kept to it.
constexpr const char* kSndfileName = "libsndfile.so.1";

struct Loaded {
  SndfileCalls calls{};
  bool ok = false;
  std::string error;
};

template <typename Call>
bool bind(void* library, const char* name, Call* call, std::string* error) {
  *call = reinterpret_cast<Call>(::dlsym(library, name));
  if (*call == nullptr) *error = std::string(kSndfileName) + " has no " + name;
  return *call != nullptr;
}

Loaded load() {
  Loaded loaded;
  // Never closed: readers on any thread may hold its files until the process ends.
  void* library = ::dlopen(kSndfileName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    loaded.error =
        std::string("cannot load ") + kSndfileName + ": " + (reason != nullptr ? reason : "unknown");
    return loaded;
  }
  SndfileCalls& c = loaded.calls;
  loaded.ok = bind(library, "sf_open", &c.open, &loaded.error) &&
              bind(library, "sf_readf_float", &c.readfFloat, &loaded.error) &&
              bind(library, "sf_close", &c.close, &loaded.error) &&
              bind(library, "sf_strerror", &c.strerror, &loaded.error);
  return loaded;
}

}  // namespace

const SndfileCalls* sndfileCalls(std::string* error) {
  static const Loaded loaded = load();  // once, safely among threads
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.calls : nullptr;
}

}  // namespace kiv::audioin
