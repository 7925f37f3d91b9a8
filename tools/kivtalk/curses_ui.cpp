#include "curses_ui.h"

#include "plain_ui.h"

namespace kivtalk {

int runCurses(App& app) { return runPlain(app); }

}  // namespace kivtalk
