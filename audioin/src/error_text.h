#ifndef KIV_AUDIOIN_ERROR_TEXT_H
#define KIV_AUDIOIN_ERROR_TEXT_H

#include <string>
#include <string_view>

#include "lhs/lhs_audioin.h"

namespace kiv::audioin {

// Records `detail` (UTF-8) as the text of `status` and returns `status`, so that a failing
// call can `return fail(...)`. Until the next failure of the same status, the status's text
// is this detail instead of its general text.
LhsAudioInStatus fail(LhsAudioInStatus status, std::string_view detail);

// The status's text: the detail of its latest failure, else its general text. Texts are
// kept for the life of the process, since callers hold on to the pointer.
const char16_t* statusText(LhsAudioInStatus status);

// UTF-8 to UTF-16; a byte that does not fit becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace kiv::audioin

#endif
