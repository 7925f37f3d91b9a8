/*
 * Starts detached threads, passing function and argument in a heap block that the new thread
 * frees, or startThread itself if creation fails.
 */
#ifndef _WIN32

#include <pthread.h>

#include <new>

#include "platform/threads.h"

namespace kiv::platform {
namespace {

struct Start {
  ThreadFunction function;
  void* argument;
};

void* trampoline(void* raw) {
  const Start start = *static_cast<Start*>(raw);
  // Freed before the call, so the block does not leak if function never returns.
  delete static_cast<Start*>(raw);
  start.function(start.argument);
  return nullptr;
}

}  // namespace

bool startThread(ThreadFunction function, void* argument) {
  if (function == nullptr) return false;
  auto* start = new (std::nothrow) Start{function, argument};
  if (start == nullptr) return false;
  pthread_t thread{};
  if (::pthread_create(&thread, nullptr, trampoline, start) != 0) {
    delete start;
    return false;
  }
  ::pthread_detach(thread);
  return true;
}

}  // namespace kiv::platform

#endif
