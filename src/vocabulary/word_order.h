#ifndef KIV_VOCABULARY_WORD_ORDER_H
#define KIV_VOCABULARY_WORD_ORDER_H

namespace kiv::vocabulary {

// The alphabetical order of the word list: A to Z compared as a to z, every other byte by
// its unsigned value, a text that begins another first. True when a sorts before b.
bool wordTextBefore(const char* a, const char* b);

}  // namespace kiv::vocabulary

#endif
