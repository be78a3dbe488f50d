// Set-up of a population: reseeds the model's generator, turns the choices into the
// parameters (Threshold, DimSize, StrategyCount, the used block of StrategyDistance)
// and draws every agent afresh, column by column (column 1 rows 1 .. Height, then column
// 2, ...), then clears ChangeHistory. Called by the window's map
// paint and by the run's set-up. StrategyFreq, SwitchCost, distances outside the used
// block and slots above DimSize keep their values.
//
// DrawFixedShare, after the set-up (and after a given population, where there is one),
// holds Choice.FixedShare of the agents fixed: FixedShareCount(Choice, N) agents drawn
// by a partial Fisher-Yates over the agent indices 0 .. N - 1 (for i = 0 .. count - 1,
// j := i + Random(N - i) and indices i and j exchanged; the first count indices are
// drawn) from a generator of its own seeded with FixedShareSeed(run seed), so that the
// run's own sequence of draws is the one it would be without the share. The drawn
// agents are fixed and, for a strategy other than own, given it.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <vector>

namespace model {

void DefaultValues(Model& m);

// The seed of the fixed share's own generator: splitmix64's finaliser over the run's
// seed plus the constant 0x46495845445348 ("FIXEDSH"), its upper and lower 32 bits
// exclusive-or'ed.
std::uint32_t FixedShareSeed(std::uint32_t runSeed);

// The agents (agent order, 1 fixes) a share of these settings fixes in a run of this
// seed: the draw above, without touching a model.
std::vector<std::uint8_t> FixedShareMask(const Settings& settings, std::int64_t agentCount, std::uint32_t runSeed);

// The draw above on m, whose set-up has been made with runSeed as its seed: the mask
// set (SetFixed) and, unless Choice.FixedStrategy is FixedOwn, the strategy written.
// Nothing where Choice.FixedShare is 0.
void DrawFixedShare(Model& m, std::uint32_t runSeed);

}  // namespace model
