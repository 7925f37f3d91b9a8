#ifndef KIVAPI_LOADER_H
#define KIVAPI_LOADER_H

#include "kivApi/export.h"

#endif
