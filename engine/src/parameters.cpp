/*
 * Applies lists of identifier and value pairs to the settings of feature extraction and of the
 * recogniser. Both entry points work in two passes: the shared check holds the list against a
 * table of allowed ranges, then a switch writes the values. Since the second pass cannot fail, a
 * refused list changes nothing.
 */
#include "parameters.h"

namespace kiv::engine {
namespace {

// Both bounds are inclusive; the name appears only in error messages.
struct Range {
  std::int32_t id;
  std::int32_t low;
  std::int32_t high;
  const char* name;
};

// A new parameter needs a row here and a case in applyFxParams. Without the row it is refused;
// without the case it is accepted but has no effect.
constexpr Range kFxRanges[] = {
    {LHS_FX_ENABLE, 0, 1, "enable"},
    {LHS_FX_ENDPOINTING, 0, 1, "endpointing"},
    {LHS_FX_SENSITIVITY, 0, 100, "sensitivity"},
    {LHS_FX_ABSOLUTE_THRESHOLD, -7200, 1800, "absolute threshold"},
    {LHS_FX_MIN_SPEECH_MS, 0, 10000, "minimum speech"},
    {LHS_FX_TRAILING_SILENCE_MS, 0, 10000, "trailing silence"},
    {LHS_FX_GAIN_REQUESTS, 0, 1, "gain requests"},
    {LHS_FX_ABNORMAL_REPORTS, 0, 1, "abnormal condition reports"},
};

constexpr Range kRecRanges[] = {
    {LHS_REC_ENABLE, 0, 1, "enable"},
    {LHS_REC_TIMEOUT_MS, 0, 20000, "timeout"},
    {LHS_REC_ACCURACY, 0, 10000, "accuracy"},
    {LHS_REC_NBEST, 1, 50, "n-best length"},
    {LHS_REC_MAX_ALTERNATIVES, 1, 50, "alternatives"},
    {LHS_REC_PARTIAL_RESULTS, 0, 1, "partial results"},
};

// The array reference lets N be deduced, so tables of different lengths share this code. The error
// text is written only on failure, and the first bad pair ends the check.
template <std::size_t N>
LhsStatus check(const Range (&ranges)[N], const char* owner, const LhsParam* list, std::uint32_t count,
                std::string* error) {
  // A null list with a count of 0 is valid and changes nothing.
  if (list == nullptr && count > 0) {
    *error = "the parameter list is null";
    return LHS_E_NULL_ARGUMENT;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Range* range = nullptr;
    // The identifiers are distinct, being case labels of one switch below, so at most one row
    // matches.
    for (const Range& r : ranges) {
      if (r.id == list[i].id) range = &r;
    }
    if (range == nullptr) {
      *error = "pair " + std::to_string(i + 1) + ": " + std::to_string(list[i].id) + " is not a " + owner +
               " parameter identifier";
      return LHS_E_PARAM_ID;
    }
    // Pairs are numbered from 1 in messages: a sensitivity of 101 in the second pair is reported
    // as pair 2, must be 0..100, not 101.
    if (list[i].value < range->low || list[i].value > range->high) {
      *error = "pair " + std::to_string(i + 1) + ": " + owner + " " + range->name + " (" +
               std::to_string(range->id) + ") must be " + std::to_string(range->low) + ".." +
               std::to_string(range->high) + ", not " + std::to_string(list[i].value);
      return LHS_E_PARAM_VALUE;
    }
  }
  return LHS_OK;
}

}  // namespace

LhsStatus applyFxParams(FxParams* params, const LhsParam* list, std::uint32_t count, std::string* error) {
  const LhsStatus status = check(kFxRanges, "feature extraction", list, count, error);
  if (status != LHS_OK) return status;
  // Pairs are applied in list order, so when an identifier occurs twice the last value stays.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t v = list[i].value;
    switch (list[i].id) {
      case LHS_FX_ENABLE:
        params->enabled = v != 0;
        break;
      case LHS_FX_ENDPOINTING:
        params->endpointing = v != 0;
        break;
      case LHS_FX_SENSITIVITY:
        params->sensitivity = v;
        break;
      case LHS_FX_ABSOLUTE_THRESHOLD:
        params->absoluteThreshold = v;
        break;
      case LHS_FX_MIN_SPEECH_MS:
        params->minSpeechMs = v;
        break;
      case LHS_FX_TRAILING_SILENCE_MS:
        params->trailingSilenceMs = v;
        break;
      case LHS_FX_GAIN_REQUESTS:
        params->gainRequests = v != 0;
        break;
      case LHS_FX_ABNORMAL_REPORTS:
        params->abnormalReports = v != 0;
        break;
      // Not reached while each table row has its case, as the check has already refused other
      // identifiers.
      default:
        break;
    }
  }
  return LHS_OK;
}

LhsStatus applyRecParams(RecParams* params, const LhsParam* list, std::uint32_t count, std::string* error) {
  const LhsStatus status = check(kRecRanges, "recogniser", list, count, error);
  if (status != LHS_OK) return status;
  // Settings that the list does not mention keep their values.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t v = list[i].value;
    switch (list[i].id) {
      case LHS_REC_ENABLE:
        // The range check has limited switches to 0 and 1, so this comparison loses nothing.
        params->enabled = v != 0;
        break;
      case LHS_REC_TIMEOUT_MS:
        params->timeoutMs = v;
        break;
      case LHS_REC_ACCURACY:
        params->accuracy = v;
        break;
      case LHS_REC_NBEST:
        params->nbest = v;
        break;
      case LHS_REC_MAX_ALTERNATIVES:
        params->maxAlternatives = v;
        break;
      case LHS_REC_PARTIAL_RESULTS:
        params->partialResults = v != 0;
        break;
      default:
        break;
    }
  }
  return LHS_OK;
}

}  // namespace kiv::engine
