#ifndef KIVTALK_PLAIN_UI_H
#define KIVTALK_PLAIN_UI_H

#include "app.h"

namespace kivtalk {

// The line-oriented front end for scripts and terminals without curses: commands on
// standard input, one a line ("help" lists them), the transcript on standard output.
int runPlain(App& app);

}  // namespace kivtalk

#endif
