// A fingerprint of a population: FNV-1a 64 over the strategies of agents 1 .. N in
// agent order (row by row from the top), one byte each, as model::StrategyOf gives
// them. Two grids with the same strategies everywhere have the same fingerprint,
// whatever their slots above the ones in use hold. Shown as 16 lower-case hex digits.
// A sweep writes it in every row; the runner shows it with --fingerprint, so that a
// row can be checked by playing its run again.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <span>
#include <string>

namespace run {

std::uint64_t Fingerprint(const model::Model& m);
// The same over strategies already laid out in agent order (a recorded round's grid).
std::uint64_t Fingerprint(std::span<const std::uint8_t> strategies);
std::string FingerprintText(std::uint64_t fingerprint);

}  // namespace run
