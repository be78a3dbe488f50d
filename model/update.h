// One agent's decision at its visit: weigh every strategy 1 .. StrategyCount by its
// net impact, adopt the strongest, break an exact tie by one draw among the tied
// strategies (no draw without a tie); at a temperature T > 0 instead adopt strategy s
// with a chance proportional to e^(V(s) / T), V the net impacts, by one draw
// RandomReal. With noise, then one draw RandomReal, and below the noise the strategy is
// instead drawn from all StrategyCount (one draw). A new strategy is written straight
// back into the grid, adding one to `changes` when it differs from the agent's current
// one. A fixed agent is passed over: no decision, no draw.
#pragma once

#include "model/impact.h"

#include <cstdint>

namespace model {

enum class ImpactPath { Fast, Reference };

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path = ImpactPath::Fast);

// The choice among given impacts (index 1 .. n): the strategy adopted, drawing from
// the generator only on a tie.
std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random);

// The choice at temperature t > 0 among given impacts V (index 1 .. n): the weights
// e^((V(s) - top) / t), top the largest V, so that the strongest weighs exactly 1 and
// none overflows; then one draw r = RandomReal, and the first strategy, counting up
// from 1, whose running sum of weights exceeds r times their total.
std::uint8_t ChooseAtTemperature(const ImpactList& impacts, int n, double t, platform::RandomGenerator& random);
// Those weights (index 1 .. n) and their total.
double TemperatureWeights(const ImpactList& impacts, int n, double t, ImpactList& weights);
// The model's rule among given impacts: ChooseStrategy at temperature 0, else
// ChooseAtTemperature at the model's temperature.
std::uint8_t ChooseOf(Model& m, const ImpactList& impacts, int n);

// The strategies tied at the top of the impacts (index 1 .. n, n <= 16): bit s - 1 for s.
unsigned TiedAtTop(const ImpactList& impacts, int n);
// The adopted one of the tied strategies: the only one, or the one a draw with bound
// "how many" picks counting up from the lowest.
std::uint8_t PickTied(unsigned tied, platform::RandomGenerator& random);

// Tells the model the visiting order of the round about to be played (agent numbers,
// order[0] visited first), so that UpdateAgent can weigh upcoming agents together.
// Optional: without it every visit computes its own impacts. Results are the same
// either way, bit for bit and draw for draw. The order must stay as it is until the
// round's last visit.
void PlanVisits(Model& m, const std::int32_t* order, int count);

}  // namespace model
