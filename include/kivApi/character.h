#ifndef KIVAPI_CHARACTER_H
#define KIVAPI_CHARACTER_H

#include "kivApi/export.h"

#endif
