/*
 * Gives the host the library's version as a constant text.
 */
#include "frame/version_number.h"
#include "kivApi/frame.h"

const char* KivGetLibraryVersion() { return KIVAPI_VERSION_TEXT; }
