#ifndef KIV_ENGINE_API_SUPPORT_H
#define KIV_ENGINE_API_SUPPORT_H

// What every lhs_ call does around its own work: it enters the script (which counts it and
// may fail it), takes the engine lock, and turns anything thrown into a status, since no
// exception may leave the engine.

#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "engine_calls.h"
#include "engine_objects.h"
#include "handle_table.h"
#include "script.h"
#include "status.h"

namespace kiv::engine {

using EngineLock = std::unique_lock<std::mutex>;

template <class Body>
LhsStatus guarded(Call call, Body&& body) {
  const LhsStatus scripted = script::enter(call);
  if (scripted != LHS_OK) return scripted;
  try {
    EngineLock lock(engineLock());
    return body(lock);
  } catch (const std::bad_alloc&) {
    return fail(LHS_E_NO_MEMORY, std::string(callName(call)) + " ran out of memory");
  } catch (const std::exception& e) {
    return fail(LHS_E_BACKEND, std::string(callName(call)) + ": " + e.what());
  }
}

inline LhsStatus nullArgument(const char* name) {
  return fail(LHS_E_NULL_ARGUMENT, std::string(name) + " is null");
}

inline LhsStatus outOfOrder(const std::string& why) { return fail(LHS_E_OUT_OF_ORDER, why); }

// The object of a handle, or null with *status set to a recorded failure.
template <class T>
T* lookUp(LhsHandle handle, const char* what, LhsStatus* status) {
  T* object = handles().get<T>(handle);
  if (object == nullptr) {
    *status = fail(LHS_E_INVALID_HANDLE, std::string(what) + " handle is null, closed or of another kind");
  }
  return object;
}

// The instance behind a handle; null with *status set when there is none.
inline InstanceObject* instanceOf(const Object& object, LhsStatus* status) {
  return lookUp<InstanceObject>(object.instance, "instance", status);
}

inline bool sameInstance(const Object& a, const Object& b) { return sameHandle(a.instance, b.instance); }

inline LhsStatus differentInstances() { return outOfOrder("the two objects belong to different instances"); }

}  // namespace kiv::engine

#endif
