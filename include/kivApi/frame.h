#ifndef KIVAPI_FRAME_H
#define KIVAPI_FRAME_H

#include "kivApi/export.h"

// The library's version, "major.minor.patch".
KIVAPI_EXPORT const char* KivGetLibraryVersion();

#endif
