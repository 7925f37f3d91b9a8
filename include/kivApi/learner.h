#ifndef KIVAPI_LEARNER_H
#define KIVAPI_LEARNER_H

#include "kivApi/export.h"

#endif
