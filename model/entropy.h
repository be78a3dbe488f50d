// Shannon entropy (natural logarithm) of the strategy shares of the world's agents,
// counted from the grid itself: 0 for one strategy, ln(StrategyCount) for equal shares.
#pragma once

#include "model/model_state.h"

namespace model {

void StrategyEntropy(const Model& m, double& entropy);

// The same sum over given counts of strategies 1 .. n of `agents` agents in all.
double EntropyOfCounts(const std::int32_t* counts, int n, int agents = AgentCount);

}  // namespace model
