#ifndef KIVAPI_KIVAPI_H
#define KIVAPI_KIVAPI_H

// The whole exported interface of kivApi, by subsystem from the bottom up.
#include "kivApi/asr.h"
#include "kivApi/containers.h"
#include "kivApi/content.h"
#include "kivApi/conversation.h"
#include "kivApi/export.h"
#include "kivApi/frame.h"
#include "kivApi/grammar.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/log.h"
#include "kivApi/text.h"
#include "kivApi/vocabulary.h"
#include "kivApi/voice.h"

#endif
