#ifndef KIVAPI_ASR_H
#define KIVAPI_ASR_H

#include "kivApi/export.h"

#endif
