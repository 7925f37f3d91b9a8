// Results: the n-best list of one result event, best first.
#include <algorithm>

#include "api_support.h"

using namespace kiv::engine;

namespace {

// Entry `index` of a result, or null with the failure's status (the engine lock is held).
const ResultEntry* entryOf(LhsHandle result, uint32_t index, LhsStatus* status) {
  auto* object = lookUp<ResultObject>(result, "result", status);
  if (object == nullptr) return nullptr;
  // Indexes run from 0 to the entry count minus 1, so an empty result refuses index 0 as well.
  if (index >= object->data.entries.size()) {
    *status = fail(LHS_E_INDEX, "entry " + std::to_string(index) + " of a result with " +
                                    std::to_string(object->data.entries.size()) + " entries");
    return nullptr;
  }
  // Points into the stored result, so it may be used only while the lock is held and the result is
  // open.
  return &object->data.entries[index];
}

}  // namespace

extern "C" {

// Gives the caller a separate result object. hasResult and the recognizer's own result are left as
// they are, so calling again creates another one from the same data.
LhsStatus lhs_asrRecCreateResult(LhsHandle recognizer, LhsHandle* result) {
  return guarded(Call::lhs_asrRecCreateResult, [&](EngineLock&) -> LhsStatus {
    if (result == nullptr) return nullArgument("result");
    LhsStatus status = LHS_OK;
    auto* rec = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (rec == nullptr) return status;
    if (!rec->hasResult) return outOfOrder("no result is ready; wait for the result event");
    auto object = std::make_unique<ResultObject>();
    object->instance = rec->instance;
    object->data = rec->result;
    const LhsHandle handle = handles().add(Kind::Result, std::move(object));
    if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
    *result = handle;
    return LHS_OK;
  });
}

LhsStatus lhs_asrResClose(LhsHandle* result) {
  return guarded(Call::lhs_asrResClose, [&](EngineLock&) -> LhsStatus {
    if (result == nullptr) return nullArgument("result");
    LhsStatus status = LHS_OK;
    // The lookup also checks the kind, so a handle of some other object is refused before remove
    // is called.
    if (lookUp<ResultObject>(*result, "result", &status) == nullptr) return status;
    handles().remove(*result, Kind::Result);
    *result = LhsHandle{0, 0};
    return LHS_OK;
  });
}

LhsStatus lhs_asrResGetNbrOfUtterances(LhsHandle result, uint32_t* count) {
  return guarded(Call::lhs_asrResGetNbrOfUtterances, [&](EngineLock&) -> LhsStatus {
    if (count == nullptr) return nullArgument("count");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<ResultObject>(result, "result", &status);
    if (object == nullptr) return status;
    *count = static_cast<uint32_t>(object->data.entries.size());
    return LHS_OK;
  });
}

LhsStatus lhs_asrResGetType(LhsHandle result, int32_t* type) {
  return guarded(Call::lhs_asrResGetType, [&](EngineLock&) -> LhsStatus {
    if (type == nullptr) return nullArgument("type");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<ResultObject>(result, "result", &status);
    if (object == nullptr) return status;
    *type = object->data.type;
    return LHS_OK;
  });
}

// Works in two steps: a null buffer asks for the size, then a second call with a buffer of that
// many code units gets the text. The confidence is written in both cases, and even when the buffer
// proves too small.
LhsStatus lhs_asrResGetString(LhsHandle result, uint32_t index, uint32_t* confidence, LhsChar* buffer,
                              uint32_t* length) {
  return guarded(Call::lhs_asrResGetString, [&](EngineLock&) -> LhsStatus {
    if (confidence == nullptr) return nullArgument("confidence");
    if (length == nullptr) return nullArgument("length");
    LhsStatus status = LHS_OK;
    const ResultEntry* found = entryOf(result, index, &status);
    if (found == nullptr) return status;
    const ResultEntry& entry = *found;
    // One extra unit for the terminating zero: "yes" needs 4.
    const auto needed = static_cast<uint32_t>(entry.text.size() + 1);
    *confidence = entry.confidence;
    if (buffer == nullptr) {
      *length = needed;
      return LHS_OK;
    }
    // Here length is still the caller's capacity, kept in given for the message before the needed
    // size replaces it. With "yes" and a capacity of 3, length becomes 4, the call fails and the
    // buffer is not touched.
    if (*length < needed) {
      const uint32_t given = *length;
      *length = needed;
      return fail(LHS_E_BUFFER, "the text needs " + std::to_string(needed) +
                                    " code units, the buffer holds " + std::to_string(given));
    }
    for (std::size_t i = 0; i < entry.text.size(); ++i) buffer[i] = static_cast<LhsChar>(entry.text[i]);
    buffer[entry.text.size()] = 0;
    *length = needed;
    return LHS_OK;
  });
}

// Uses the same size query as the text call, but counts elements with no terminator: three words
// need exactly 3.
LhsStatus lhs_asrResGetWordScores(LhsHandle result, uint32_t index, int32_t* scores, uint32_t* count) {
  return guarded(Call::lhs_asrResGetWordScores, [&](EngineLock&) -> LhsStatus {
    if (count == nullptr) return nullArgument("count");
    LhsStatus status = LHS_OK;
    const ResultEntry* entry = entryOf(result, index, &status);
    if (entry == nullptr) return status;
    const std::vector<std::int32_t>& words = entry->wordScores;
    const auto needed = static_cast<uint32_t>(words.size());
    if (scores == nullptr) {
      *count = needed;
      return LHS_OK;
    }
    // Checked before copying, so a short array gets no partial scores, just the count it needs. An
    // entry without words needs 0 and passes with an array of length 0.
    if (*count < needed) {
      const uint32_t given = *count;
      *count = needed;
      return fail(LHS_E_BUFFER, "the entry has " + std::to_string(needed) + " words, the array holds " +
                                    std::to_string(given));
    }
    std::copy(words.begin(), words.end(), scores);
    *count = needed;
    return LHS_OK;
  });
}

}  // extern "C"
