#ifndef KIV_ENGINE_G2P_SPANISH_H
#define KIV_ENGINE_G2P_SPANISH_H

// Spanish spelling to the phones of the American English acoustic model (the CMU set:
// AA AE AH ... ZH). Spanish spelling is nearly phonemic, so rules suffice; what rules cannot
// settle is which English phone a Spanish sound is heard as. Where a sound falls between
// two English phones (z as S or TH, a tapped r as R or D, a soft d as D or DH, ...), the
// converter offers the word in several spellings, so that the recogniser may pick the one
// that the speaker's accent matches best.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::engine {

// The pronunciations of one word written in ISO 8859-1 (accented vowels, ñ, ü and their
// capitals), each a space-separated phone string, most likely first, without duplicates,
// at most maxVariants of them. Bytes that are not letters (digits, marks) are passed over.
// Empty when the word holds no letter or maxVariants is 0.
std::vector<std::string> spanishPronunciations(std::string_view latin1Word, std::size_t maxVariants);

}  // namespace kiv::engine

#endif
