#ifndef KIV_CONTENT_LABEL_LIST_H
#define KIV_CONTENT_LABEL_LIST_H

// Readers of the label lists of dialog lines. Each fills up to `capacity` slots, releases the
// slots after the last entry read, and returns the number read; entries beyond the capacity
// are dropped. Every entry is cut to `maxLength` characters, the length of the labels it must
// match in the tables.
namespace kiv::content {

// The first two keep each entry in a text of its own, allocated with malloc (the caller
// frees them with free).
// "a12 NONE a13": each `kind` letter (exactly as given) followed by its run of digits is
// one label, lowercased; "NONE" is one label as written when `acceptNone`. A kind letter
// without a digit after it is no label. Anything else is skipped.
int readLabelList(const char* text, char kind, bool acceptNone, char** labels, int capacity, int maxLength);

// "u2ci10 end": each u or c, an optional i and a run of digits is one code, stored as
// "prefix-code" lowercased; "end" in any letter case is stored as written. A u or c
// without a digit (after the optional i) is no code. Anything else is skipped.
int readResponseCodes(const char* codes, const char* prefix, char** responses, int capacity, int maxLength);

// The most entries the block readers keep; a larger capacity is taken as this.
inline constexpr int kMaxBlockList = 32;

// The same readings, stored in one record block as text_block.h describes (the slots must hold
// such a block or nothing): the first slot owns it, the slots after the last entry are
// null. The records keep their label and response lists so.
int readLabelBlock(const char* text, char kind, bool acceptNone, char** labels, int capacity, int maxLength);
int readResponseBlock(const char* codes, const char* prefix, char** responses, int capacity, int maxLength);

}  // namespace kiv::content

#endif
