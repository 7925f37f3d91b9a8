#ifndef KIVAPI_LOG_H
#define KIVAPI_LOG_H

#include "kivApi/export.h"

// The library's own lines: the grammar rules it writes, the labels it activates (">>> "),
// the speech engine adapter's "Level(operation): message" lines and the line of
// KivStartVoiceRecognitionEngine. They are 8-bit texts (ISO 8859-1, see KivTextToUtf8).
//
// By default each line goes to the stream it has always gone to: standard error for the
// engine start's line, standard output for all the others. The environment variable
// KIV_LOG chooses otherwise when the library writes its first line: "stdout", "stderr",
// "off", or the path of a file that the lines are appended to. KivSetLogCallback and
// KivSetLogTarget replace that choice at any time.

// The stream a line goes to by default.
enum class KivLogStream : int { Output = 0, Error = 1 };

// Receives one line at a time, without its newline, as a NUL-terminated 8-bit text that is
// valid only during the call. It is called on the host's thread and on the recognizer
// thread, one call at a time; a library call made from inside it writes no line.
using KivLogCallback = void (*)(void* context, KivLogStream stream, const char* line);

// Sends every later line to callback(context, ...); a null callback drops them. Once this
// returns, the callback given before is not running and is never called again, so the host
// may then free what its context points to.
KIVAPI_EXPORT void KivSetLogCallback(KivLogCallback callback, void* context);

// Sends every later line where target says, as KIV_LOG does: "stdout", "stderr", "off", a
// file path (appended to; written the library's way, "\" as a separator), or null for the
// default streams. False, with the sink left as it was, when the file cannot be opened.
KIVAPI_EXPORT bool KivSetLogTarget(const char* target);

#endif
