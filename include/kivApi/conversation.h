#ifndef KIVAPI_CONVERSATION_H
#define KIVAPI_CONVERSATION_H

#include "kivApi/export.h"

#endif
