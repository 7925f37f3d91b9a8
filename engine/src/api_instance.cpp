// The engine instance: made from the acoustic data descriptor, it owns every other object.
#include "api_support.h"

using namespace kiv::engine;

extern "C" {

// The new object stays in a local unique_ptr until the descriptor has parsed and the model files
// have been checked, so a failure at either step frees it, adds nothing to the handle table and
// leaves the caller's handle unwritten.
LhsStatus lhs_Initialize(void* /*reserved*/, const void* acousticData, uint32_t acousticDataSize,
                         LhsHandle* instance) {
  return guarded(Call::lhs_Initialize, [&](EngineLock&) -> LhsStatus {
    if (instance == nullptr) return nullArgument("instance");
    if (acousticData == nullptr) return nullArgument("acousticData");
    auto object = std::make_unique<InstanceObject>();
    std::string error;
    if (!parseDescriptor(acousticData, acousticDataSize, &object->descriptor, &error)) {
      return fail(LHS_E_DESCRIPTOR, error);
    }
    if (!checkModelFiles(object->descriptor, &error)) return fail(LHS_E_MODEL, error);
    // The table takes over ownership here; a null handle back means that the object was not
    // stored.
    const LhsHandle handle = handles().add(Kind::Instance, std::move(object));
    if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
    *instance = handle;
    return LHS_OK;
  });
}

LhsStatus lhs_GetFrequency(LhsHandle instance, int32_t* frequency) {
  return guarded(Call::lhs_GetFrequency, [&](EngineLock&) -> LhsStatus {
    if (frequency == nullptr) return nullArgument("frequency");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<InstanceObject>(instance, "instance", &status);
    if (object == nullptr) return status;
    *frequency = object->descriptor.sampleRate;
    return LHS_OK;
  });
}

// Closes the instance and whatever of its objects are still open.
LhsStatus lhs_UnInitialize(LhsHandle* instance) {
  return guarded(Call::lhs_UnInitialize, [&](EngineLock&) -> LhsStatus {
    if (instance == nullptr) return nullArgument("instance");
    LhsStatus status = LHS_OK;
    if (lookUp<InstanceObject>(*instance, "instance", &status) == nullptr) return status;
    // Dependent objects go first, while the instance handle they are found by is still in the
    // table; the caller's variable is zeroed last because both removals read it.
    for (const auto& [handle, kind] : handles().objectsOf(*instance)) handles().remove(handle, kind);
    handles().remove(*instance, Kind::Instance);
    *instance = LhsHandle{0, 0};
    return LHS_OK;
  });
}

// Does not go through guarded(), so it neither takes the engine lock nor enters the script.
const LhsChar* lhs_asrErrGetString(LhsStatus status) { return statusText(status); }

}  // extern "C"
