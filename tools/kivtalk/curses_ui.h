#ifndef KIVTALK_CURSES_UI_H
#define KIVTALK_CURSES_UI_H

#include "app.h"

namespace kivtalk {

// The full-screen front end (ncurses): the learner and mission chooser, the conversation
// with its keys, the input-level meter, the settings, goals, statistics and the drill.
int runCurses(App& app);

}  // namespace kivtalk

#endif
