#ifndef KIV_PLATFORM_FAULT_INJECTION_H
#define KIV_PLATFORM_FAULT_INJECTION_H

#include <cstddef>

// Failure points for tests of the "no data lost" guarantees, in the spirit of a test VFS:
// production code never sets them, and each test process starts with none.
namespace kiv::platform::faults {

// replaceFile writes at most this many bytes of the next files, then fails as a full disk
// would (ENOSPC). Negative: no limit (the default).
void setWriteBudget(long bytes);
long writeBudget();

// The next `count` calls of createDirectory fail.
void failDirectoryCreations(int count);

// Clears every failure point.
void reset();

// Used by the platform implementation.
bool consumeDirectoryFailure();

}  // namespace kiv::platform::faults

#endif
