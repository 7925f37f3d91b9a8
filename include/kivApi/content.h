#ifndef KIVAPI_CONTENT_H
#define KIVAPI_CONTENT_H

#include "kivApi/character.h"
#include "kivApi/export.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"

#endif
