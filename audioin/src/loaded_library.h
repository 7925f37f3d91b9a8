#ifndef KIV_AUDIOIN_LOADED_LIBRARY_H
#define KIV_AUDIOIN_LOADED_LIBRARY_H

#include <dlfcn.h>

#include <string>

namespace kiv::audioin {

// Libraries that bring much into the process but serve only some hosts (audio files, a sound
// server's source list) are loaded on first use instead of with the library. They are never
// closed: calls on any thread may still be inside them until the process ends.
inline void* openLibrary(const char* name, std::string* error) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    *error = std::string("cannot load ") + name + ": " + (reason != nullptr ? reason : "unknown");
  }
  return library;
}

template <typename Call>
bool bindCall(void* library, const char* libraryName, const char* name, Call* call, std::string* error) {
  *call = reinterpret_cast<Call>(::dlsym(library, name));
  if (*call == nullptr) *error = std::string(libraryName) + " has no " + name;
  return *call != nullptr;
}

}  // namespace kiv::audioin

#endif
