#ifndef KIVAPI_PHRASE_H
#define KIVAPI_PHRASE_H

#include "kivApi/export.h"

#endif
