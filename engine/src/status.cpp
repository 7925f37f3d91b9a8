#include "status.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "text_codec.h"

namespace kiv::engine {
namespace {

const char* kindText(LhsStatus status) {
  switch (status) {
    case LHS_OK:
      return "no error";
    case LHS_E_INVALID_HANDLE:
      return "invalid handle";
    case LHS_E_NULL_ARGUMENT:
      return "a required argument is null";
    case LHS_E_OUT_OF_ORDER:
      return "call out of order";
    case LHS_E_DESCRIPTOR:
      return "bad acoustic data descriptor";
    case LHS_E_MODEL:
      return "the acoustic model cannot be loaded";
    case LHS_E_GRAMMAR_SYNTAX:
      return "grammar syntax error";
    case LHS_E_PARAM_ID:
      return "unknown parameter identifier";
    case LHS_E_PARAM_VALUE:
      return "parameter value out of range";
    case LHS_E_NO_MEMORY:
      return "out of memory";
    case LHS_E_INDEX:
      return "index out of range";
    case LHS_E_BUFFER:
      return "text buffer too small";
    case LHS_E_BACKEND:
      return "recogniser backend failure";
    case LHS_E_SCRIPTED:
      return "scripted failure";
    case LHS_E_AUDIO_DATA:
      return "bad audio data";
    default:
      return nullptr;
  }
}

// Texts handed out are never released (the caller may keep the pointer); the number of
// distinct texts is bounded so that a long-running process cannot grow without limit.
constexpr std::size_t kMaxTexts = 4096;

struct Texts {
  std::mutex lock;
  std::set<std::u16string> interned;
  std::map<LhsStatus, std::string> details;
};

Texts& texts() {
  static Texts* instance = new Texts;  // intentionally leaked: texts outlive every caller
  return *instance;
}

// The detail of each status's latest failure on this thread: the caller that checks a
// status reads it on the thread that made the call, whatever other threads fail meanwhile.
std::map<LhsStatus, std::string>& threadDetails() {
  thread_local std::map<LhsStatus, std::string> details;
  return details;
}

const LhsChar* intern(Texts& t, const std::string& text) {
  std::u16string wide = widenLatin1(text);
  auto found = t.interned.find(wide);
  if (found == t.interned.end()) {
    if (t.interned.size() >= kMaxTexts) return nullptr;
    found = t.interned.insert(std::move(wide)).first;
  }
  return reinterpret_cast<const LhsChar*>(found->c_str());
}

}  // namespace

LhsStatus fail(LhsStatus status, const std::string& detail) {
  const std::string kept = detail.substr(0, 400);
  threadDetails()[status] = kept;
  Texts& t = texts();
  std::lock_guard<std::mutex> guard(t.lock);
  t.details[status] = kept;
  return status;
}

const LhsChar* statusText(LhsStatus status) {
  Texts& t = texts();
  std::lock_guard<std::mutex> guard(t.lock);
  const char* kind = kindText(status);
  std::string text;
  if (kind != nullptr) {
    text = kind;
  } else {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "unknown status %d", static_cast<int>(status));
    text = buffer;
  }
  const std::string* detail = nullptr;
  const auto& own = threadDetails();
  if (auto mine = own.find(status); mine != own.end()) {
    detail = &mine->second;
  } else if (auto any = t.details.find(status); any != t.details.end()) {
    detail = &any->second;  // failed on another thread
  }
  if (status != LHS_OK && detail != nullptr && !detail->empty()) {
    const LhsChar* full = intern(t, text + ": " + *detail);
    if (full != nullptr) return full;
  }
  const LhsChar* plain = intern(t, text);
  static const char16_t kFallback[] = u"engine error";
  return plain != nullptr ? plain : reinterpret_cast<const LhsChar*>(kFallback);
}

}  // namespace kiv::engine
