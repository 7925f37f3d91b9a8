#ifndef KIV_ENGINE_TEXT_CODEC_H
#define KIV_ENGINE_TEXT_CODEC_H

#include <string>

#include "lhs/lhs_engine.h"

namespace kiv::engine {

// 8-bit text is ISO 8859-1: each byte is the one UTF-16 code unit of the same value.
std::u16string widenLatin1(const std::string& text);

// The reverse; a code unit above 0xFF becomes '?'.
std::string narrowToLatin1(const std::u16string& text);

// A terminated UTF-16 text of the caller, at most maxUnits long.
std::u16string readTerminated(const LhsChar* text, std::size_t maxUnits);

}  // namespace kiv::engine

#endif
