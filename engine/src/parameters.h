#ifndef KIV_ENGINE_PARAMETERS_H
#define KIV_ENGINE_PARAMETERS_H

// The parameter lists of feature extraction and recogniser. A list is checked whole before
// any of it is applied: one unknown identifier or value out of range leaves every setting
// as it was.

#include <cstdint>
#include <string>

#include "engine_objects.h"
#include "lhs/lhs_engine.h"

namespace kiv::engine {

// LHS_OK, or LHS_E_PARAM_ID / LHS_E_PARAM_VALUE with a message naming the pair.
LhsStatus applyFxParams(FxParams* params, const LhsParam* list, std::uint32_t count, std::string* error);
LhsStatus applyRecParams(RecParams* params, const LhsParam* list, std::uint32_t count, std::string* error);

}  // namespace kiv::engine

#endif
