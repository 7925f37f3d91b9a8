#ifndef KIVTALK_HEARD_H
#define KIVTALK_HEARD_H

#include <vector>

#include "session.h"

namespace kivtalk {

// Copies the recogniser's stored n-best list (one consistent set, taken under the library's
// result lock) before KivCheckVRResult judges and clears it. Empty without a result.
void readHeard(std::vector<Heard>* heard);

}  // namespace kivtalk

#endif
