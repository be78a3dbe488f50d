// A fingerprint of a population: FNV-1a 64 over the strategies of agents 1 .. 2500 in
// agent order (row by row from the top), one byte each, as model::StrategyOf gives
// them. Two grids with the same strategies everywhere have the same fingerprint,
// whatever their slots above the ones in use hold. Shown as 16 lower-case hex digits.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <string>

namespace sweep {

std::uint64_t Fingerprint(const model::Model& m);
std::string FingerprintText(std::uint64_t fingerprint);

}  // namespace sweep
