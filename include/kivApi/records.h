#ifndef KIVAPI_RECORDS_H
#define KIVAPI_RECORDS_H

#include "kivApi/export.h"

#endif
