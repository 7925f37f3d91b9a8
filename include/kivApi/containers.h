#ifndef KIVAPI_CONTAINERS_H
#define KIVAPI_CONTAINERS_H

#include "kivApi/export.h"

#endif
