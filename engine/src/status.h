#ifndef KIV_ENGINE_STATUS_H
#define KIV_ENGINE_STATUS_H

#include <string>

#include "lhs/lhs_engine.h"

namespace kiv::engine {

// Records what went wrong with the latest failure of this status and returns the status, so
// that lhs_asrErrGetString names the problem ("line 7: expected ';'") and not only its kind.
LhsStatus fail(LhsStatus status, const std::string& detail);

// The status's text: its kind, and the detail of its latest failure when there was one. The
// text stays valid for the life of the process.
const LhsChar* statusText(LhsStatus status);

}  // namespace kiv::engine

#endif
