// The context's labels: the list read from the engine, and which labels may be recognised.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "asr/adapter.h"
#include "asr/label_list.h"
#include "asr/text16.h"
#include "platform/log_sink.h"

namespace {

// A longer engine list is cut to this many labels; the ones past it are neither copied nor passed
// to activation.
constexpr std::uint32_t kMaxLabels = 65535;

}  // namespace

void kiv::asr::releaseLabelList(_ASRUserData* userData) {
  // The null test makes this harmless on a record without a list, whatever its count says, so it
  // can run twice in a row.
  for (std::int32_t i = 0; userData->labels != nullptr && i < userData->labelCount; ++i) {
    std::free(userData->labels[i].text);
  }
  std::free(userData->labels);
  userData->labels = nullptr;
  userData->labelCount = 0;
}

void asrCreateLabelList(_ASRUserData* userData) {
  if (userData == nullptr) {
    asrLog("asrCreateLabelList", "Invalid user data.", kAsrError);
    return;
  }
  kiv::asr::releaseLabelList(userData);

  LhsChar** texts = nullptr;
  std::uint32_t count = 0;
  // The status is not looked at: with both outputs preset to null and zero, a call that fills in
  // nothing ends as an empty list.
  lhs_asrCtxGetLabels(userData->context, &texts, &count);
  if (count == 0 || texts == nullptr) return;
  if (count > kMaxLabels) count = kMaxLabels;

  auto* labels = static_cast<LabelEntry*>(std::calloc(count, sizeof(LabelEntry)));
  if (labels == nullptr) {
    lhs_asrCtxFreeLabels(userData->context, texts);
    return;
  }
  std::uint32_t made = 0;
  // Only finished entries are counted: if the third copy fails, made is 2 and the record keeps
  // labels 0 and 1.
  for (; made < count; ++made) {
    labels[made].flag = 1;
    labels[made].text = kiv::asr::duplicateText16(texts[made]);
    if (labels[made].text == nullptr) break;  // no memory: keep the labels copied so far
  }
  userData->labels = labels;
  userData->labelCount = static_cast<std::int32_t>(made);
  lhs_asrCtxActivateLabels(userData->context, userData->recognizer, userData->labels, made);
  lhs_asrCtxFreeLabels(userData->context, texts);
}

void asrActivateLabels(_ASRUserData* userData, const char* const* names, int count) {
  if (userData == nullptr) {
    asrLog("asrActivateLabels", "Invalid user data.", kAsrError);
    return;
  }
  // A null list must have a count of zero here, since the loop below indexes the list by that
  // count.
  if (userData->labels == nullptr) userData->labelCount = 0;
  // The list by text, first entry of a text kept: a character's names looked up one by one,
  // not each against the whole list (tens of thousands of labels in a large game).
  std::unordered_map<std::u16string, std::int32_t> byText;
  byText.reserve(static_cast<std::size_t>(userData->labelCount));
  for (std::int32_t i = 0; i < userData->labelCount; ++i) {
    // Flags start over at 1 on each call, so the names of an earlier call leave no trace.
    userData->labels[i].flag = 1;
    const LhsChar* text = userData->labels[i].text;
    if (text == nullptr) continue;
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    // emplace keeps an existing key, so of two labels with the same text only the earlier one can
    // get flag 0.
    byText.emplace(std::u16string(text, text + length), i);
  }
  std::u16string wide;
  for (int n = 0; names != nullptr && n < count; ++n) {
    const char* name = names[n];
    if (name == nullptr) continue;
    wide.clear();
    // Each byte becomes one 16-bit unit. The unsigned cast keeps byte 0xE9 as 0x00E9; where char
    // is signed it would otherwise widen to 0xFFE9 and match no such label.
    for (const char* c = name; *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
    const auto found = byText.find(wide);
    if (found != byText.end()) {
      kiv::platform::writeLogLine(KivLogStream::Output, ">>> %s\n", name);
      userData->labels[found->second].flag = 0;
    }
  }
  lhs_asrCtxActivateLabels(userData->context, userData->recognizer, userData->labels,
                           static_cast<std::uint32_t>(userData->labelCount));
  // The recognition loop sees this after its next advance step, breaks the current pass, clears
  // the request and starts another pass.
  userData->breakRequested = 1;
}
