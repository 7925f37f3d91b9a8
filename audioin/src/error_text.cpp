/*
 * Turns failures into UTF-16 texts whose pointers outlast the call. A failing call passes its
 * detail to fail, which converts it, keeps one copy per distinct text and points the status at it;
 * statusText later looks that pointer up or falls back to a fixed literal. Both share one table
 * under one mutex, so a detail belongs to the process, not to a thread or an input.
 */
#include "error_text.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace kiv::audioin {
namespace {

const char16_t* generalText(LhsAudioInStatus status) {
  switch (status) {
    case LHS_AUDIOIN_OK:
      return u"No error";
    case LHS_AUDIOIN_E_GENERIC:
      return u"Audio input failed";
    case LHS_AUDIOIN_E_INVALID_HANDLE:
      return u"Invalid audio input handle";
    case LHS_AUDIOIN_E_NULL_ARGUMENT:
      return u"A required argument is null";
    case LHS_AUDIOIN_E_OUT_OF_ORDER:
      return u"The call is not allowed in the audio input's current state";
    case LHS_AUDIOIN_E_NO_DEVICE:
      return u"No audio capture device";
    case LHS_AUDIOIN_E_DEVICE:
      return u"The audio capture device failed";
    case LHS_AUDIOIN_E_SOURCE:
      return u"KIV_AUDIO_IN names an audio source that cannot be used";
    case LHS_AUDIOIN_E_FILE:
      return u"An audio file cannot be read";
    case LHS_AUDIOIN_E_BUSY:
      return u"An audio input is already open";
    case LHS_AUDIOIN_E_RATE:
      return u"The sampling rate is not supported";
    default:
      return u"Unknown audio input status";
  }
}

// Every detail text ever made stays here (nodes of a set never move), up to a bound; past it
// failures fall back to the general texts.
constexpr std::size_t kMaxTexts = 1024;

struct Texts {
  std::mutex mutex;
  std::set<std::u16string> kept;
  std::map<LhsAudioInStatus, const char16_t*> latest;
};

Texts& texts() {
  static Texts* all = new Texts;  // never destroyed: pointers into it outlive static destruction
  return *all;
}

}  // namespace

LhsAudioInStatus fail(LhsAudioInStatus status, std::string_view detail) {
  // Success records nothing, so the latest details of real failures stay in place.
  if (status == LHS_AUDIOIN_OK) return status;
  try {
    Texts& t = texts();
    // Converted before the lock is taken, so other threads wait only for the table lookups.
    std::u16string text = utf8ToUtf16(detail);
    const std::lock_guard lock(t.mutex);
    auto found = t.kept.find(text);
    if (found == t.kept.end()) {
      if (t.kept.size() >= kMaxTexts) {
        // With the table full, an older detail of this status would describe the wrong failure, so
        // it is dropped and the general text shows. Texts already kept can still be reused.
        t.latest.erase(status);
        return status;
      }
      found = t.kept.insert(std::move(text)).first;
    }
    // The pointer stays valid because kept strings are neither changed nor erased.
    t.latest[status] = found->c_str();
  } catch (...) {
    // Out of memory: the general text will do.
  }
  return status;
}

const char16_t* statusText(LhsAudioInStatus status) {
  Texts& t = texts();
  const std::lock_guard lock(t.mutex);
  const auto found = t.latest.find(status);
  return found != t.latest.end() ? found->second : generalText(status);
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0x80 to 0xC1 and 0xF5 upward match no branch, so length stays 0 and the byte is
    // rejected below.
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      code = lead & 0x07u;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0u) == 0x80u;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      out.push_back(u'\uFFFD');
      // Only one byte is skipped, so decoding resumes at the next possible lead: E2 82 41 gives
      // two U+FFFD and then "A".
      ++i;
      continue;
    }
    // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into D83D and
    // DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FFu)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

}  // namespace kiv::audioin
