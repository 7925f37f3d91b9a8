#ifndef KIVAPI_VOCABULARY_H
#define KIVAPI_VOCABULARY_H

#include "kivApi/export.h"

#endif
