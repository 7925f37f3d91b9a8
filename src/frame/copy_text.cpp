/*
 * Forwards to the platform layer's bounded copy and passes on its result.
 */
#include "frame/copy_text.h"

#include "platform/ascii_text.h"

bool kiv::copyText(char* buffer, std::size_t size, const char* text) {
  return kiv::ascii::copyBounded(buffer, size, text);
}
