/*
 * Strips punctuation from a text in one pass, looking each byte up in a table built at compile
 * time.
 */
#include "grammar/normalize_phrase_text.h"

#include <array>

namespace {

constexpr std::array<bool, 256> deletedBytes() {
  std::array<bool, 256> deleted{};
  for (unsigned char byte : {0x27, 0x2E, 0x2C, 0x60, 0x22, 0x3A, 0x3B, 0x2D, 0x21, 0xA1, 0x3F, 0xBF, 0x92}) {
    deleted[byte] = true;
  }
  return deleted;
}

constexpr std::array<bool, 256> kDeleted = deletedBytes();

}  // namespace

namespace kiv {

void normalizePhraseText(char* text) {
  if (text == nullptr) return;
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    // out never overtakes in, so only bytes already read are overwritten. The unsigned cast keeps
    // bytes from 0x80 up from becoming negative indexes.
    if (!kDeleted[static_cast<unsigned char>(*in)]) *out++ = *in;
  }
  *out = '\0';
}

}  // namespace kiv
