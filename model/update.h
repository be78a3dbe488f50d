// One agent's decision at its visit: weigh every strategy 1 .. StrategyCount by its
// net impact, adopt the strongest, break an exact tie by one draw among the tied
// strategies (no draw without a tie), and write a new strategy straight back into the
// grid, adding one to `changes` when it differs from the agent's current one.
#pragma once

#include "model/impact.h"

#include <cstdint>

namespace model {

enum class ImpactPath { Fast, Reference };

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path = ImpactPath::Fast);

// The choice among given impacts (index 1 .. n): the strategy adopted, drawing from
// the generator only on a tie.
std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random);

}  // namespace model
