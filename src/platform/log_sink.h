#ifndef KIV_PLATFORM_LOG_SINK_H
#define KIV_PLATFORM_LOG_SINK_H

#include <cstddef>

#include "kivApi/log.h"

namespace kiv::platform {

// Everything the library prints goes through here, to the sink the host or KIV_LOG chose
// (kivApi/log.h). `text` holds whole lines, each ending in a newline; a last line without
// one still counts as a line. Safe on any thread: the lines of one call stay together.
void writeLog(KivLogStream stream, const char* text, std::size_t length);
void writeLog(KivLogStream stream, const char* text);

// printf into a line of up to 511 bytes; a longer line is cut and still ends in a newline
// when the format's does.
void writeLogLine(KivLogStream stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kiv::platform

#endif
