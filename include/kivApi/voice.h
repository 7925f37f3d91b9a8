#ifndef KIVAPI_VOICE_H
#define KIVAPI_VOICE_H

#include "kivApi/export.h"

#endif
