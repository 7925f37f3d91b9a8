#ifndef KIVAPI_GRAMMAR_H
#define KIVAPI_GRAMMAR_H

#include "kivApi/export.h"

#endif
