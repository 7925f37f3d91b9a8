#ifndef KIVAPI_CONTENT_H
#define KIVAPI_CONTENT_H

#include "kivApi/export.h"

#endif
