// The handlers of the engine's events and the input energy reading.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "asr/adapter.h"
#include "asr/energy_meter.h"
#include "asr/result_set.h"
#include "asr/text16.h"
#include "platform/ascii_text.h"

namespace {

constexpr const char* kNoRecognition = "--- NO RECOGNITION ---";
// Below this confidence an entry of a doubtful result counts as not recognised.
constexpr std::uint32_t kDoubtfulFloor = 2000;

// Reads entry j's confidence and text; the text is narrowed to at most 255 bytes.
LhsStatus readEntry(const _ASRUserData* r, std::uint32_t j, std::int32_t type, std::vector<LhsChar>* wide,
                    char (&text)[kAsrResultTextSize], std::int32_t* confidence) {
  std::uint32_t value = 0;
  std::uint32_t length = 0;
  LhsStatus status = lhs_asrResGetString(r->result, j, &value, nullptr, &length);
  if (status != 0) return status;
  wide->assign(static_cast<std::size_t>(length) + 1, 0);
  status = lhs_asrResGetString(r->result, j, &value, wide->data(), &length);
  if (status != 0) return status;
  wide->back() = 0;  // terminated whatever the engine wrote
  if (type == LHS_RESULT_DOUBTFUL && value < kDoubtfulFloor) value = 0;
  kiv::asr::narrowInto(text, sizeof text, wide->data());
  *confidence = static_cast<std::int32_t>(value);
  return 0;
}

// Entry j's word scores into its slot: the first kAsrMaxWordScores of them. Scores the engine
// cannot give leave the entry unscored; they are no reason to lose the result.
void readWordScores(const _ASRUserData* r, std::uint32_t j, kiv::asr::NewResults* results, int slot) {
  results->wordCounts[slot] = 0;
  std::uint32_t count = 0;
  if (lhs_asrResGetWordScores(r->result, j, nullptr, &count) != 0 || count == 0) return;
  std::vector<std::int32_t> scores(count);
  if (lhs_asrResGetWordScores(r->result, j, scores.data(), &count) != 0) return;
  const std::size_t kept = std::min<std::size_t>({count, scores.size(), kAsrMaxWordScores});
  std::copy(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(kept), results->wordScores[slot]);
  results->wordCounts[slot] = static_cast<std::int32_t>(kept);
}

}  // namespace

LhsStatus EventResult(_ASRUserData* r) {
  std::uint32_t n = 0;
  std::int32_t type = 0;
  LhsStatus status = lhs_asrResGetNbrOfUtterances(r->result, &n);
  if (status != 0) return status;
  status = lhs_asrResGetType(r->result, &type);
  if (status != 0) return status;

  // The new set is read outside the lock and put in place at once, so readers wait only for
  // the exchange of pointers. The previous results are gone even when reading fails midway:
  // the entries read so far are the new set.
  kiv::asr::NewResults results;
  std::vector<LhsChar> wide;
  char line[kAsrResultTextSize + 16];
  // Entries past the record's 50 slots are not stored.
  const std::uint32_t stored = n < static_cast<std::uint32_t>(kAsrMaxResults) ? n : kAsrMaxResults;
  for (std::uint32_t j = 0; j < stored && status == 0; ++j) {
    char text[kAsrResultTextSize];
    std::int32_t confidence = 0;
    status = readEntry(r, j, type, &wide, text, &confidence);
    if (status != 0) break;
    char* copy = kiv::ascii::mallocCopy(text);
    if (copy == nullptr) {
      status = LHS_E_NO_MEMORY;
      break;
    }
    results.texts[results.count] = copy;
    results.confidences[results.count] = confidence;
    readWordScores(r, j, &results, results.count);
    ++results.count;
    std::snprintf(line, sizeof line, "%s (%d)", text, confidence);
    asrLog("EventResult", line, kAsrInfo);
  }
  if (n == 0) {
    results.texts[0] = kiv::ascii::mallocCopy(kNoRecognition);
    results.confidences[0] = 0;
    results.count = results.texts[0] != nullptr ? 1 : 0;
    asrLog("EventResult", "NO RECOGNITION", kAsrInfo);
  }
  kiv::asr::replaceResults(r, &results);
  return status;
}

LhsStatus EventFxAbnorm(_ASRUserData* r) {
  std::int32_t condition = 0;
  const LhsStatus status = lhs_asrFxGetAbnormCondition(r->fx, &condition);
  if (status != 0) return status;
  const char* line = "*** Invalid ***";
  switch (condition) {
    case LHS_ABNORM_SNR_TOO_LOW:
      line = "SNR Too Low";
      break;
    case LHS_ABNORM_SIGNAL_TOO_LOW:
      line = "Signal Too Low";
      break;
    case LHS_ABNORM_SIGNAL_TOO_SOFT:
      line = "Signal Too Soft";
      break;
    case LHS_ABNORM_POOR_MICROPHONE:
      line = "Poor Microphone";
      break;
    default:
      break;
  }
  asrLog("EventFxAbnorm", line, kAsrError);
  return 0;
}

LhsStatus EventSpeechDetected(_ASRUserData* /*userData*/) { return 0; }
LhsStatus EventTsExDetected(_ASRUserData* /*userData*/) { return 0; }
LhsStatus EventTsRecDetected(_ASRUserData* /*userData*/) { return 0; }
LhsStatus EventFxGainReq(_ASRUserData* /*userData*/) { return 0; }

double asrGetEnergyLevel(_ASRUserData* userData) {
  if (userData == nullptr) return 0.0;
  return kiv::asr::energyLevelOf(userData->fx);
}
