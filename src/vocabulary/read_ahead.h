#ifndef KIV_VOCABULARY_READ_AHEAD_H
#define KIV_VOCABULARY_READ_AHEAD_H

namespace kiv::vocabulary {

// Asks for the memory at address to be brought into the cache, without waiting for it and
// without reading it: a null or stale address is harmless. Nothing where the compiler has no
// such hint.
inline void readAhead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace kiv::vocabulary

#endif
