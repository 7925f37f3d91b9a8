#include "frame/kiv_state.h"

namespace {
// Constructed when the library is loaded, before any exported function can run.
KivState g_state;
}  // namespace

KivState::KivState() = default;
KivState::~KivState() = default;

KivState& kiv::state() { return g_state; }
