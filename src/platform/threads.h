#ifndef KIV_PLATFORM_THREADS_H
#define KIV_PLATFORM_THREADS_H

namespace kiv::platform {

using ThreadFunction = void (*)(void* argument);

// Starts `function(argument)` on a new detached thread with the default stack size.
// False when the thread could not be started.
bool startThread(ThreadFunction function, void* argument);

}  // namespace kiv::platform

#endif
