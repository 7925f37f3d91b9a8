#ifndef KIV_ASR_ENERGY_METER_H
#define KIV_ASR_ENERGY_METER_H

// The input energy for a meter on any thread. The live recogniser chain's feature extraction
// handle is kept in one atomic word: a reader never touches the controller or a session
// record, which the host's thread may be releasing, and the engine refuses a handle closed
// meanwhile (handles carry a generation and every call takes the engine's lock).

#include "lhs/lhs_engine.h"

namespace kiv::asr {

// The level of a feature extraction: 0 at -7200 engine units, 1 at 1800; 0 on failure.
double energyLevelOf(const LhsHandle& fx);

// The chain whose energy the meter reads from now on (called once the chain is built).
void publishEnergySource(const LhsHandle& fx);
// The meter reads nothing once that chain goes (called before it is closed); another chain's
// publication stays.
void withdrawEnergySource(const LhsHandle& fx);
// The level of the published chain as asrGetEnergyLevel gives it; 0 when none is published.
double publishedEnergyLevel();

}  // namespace kiv::asr

#endif
