// The record of one run, kept as it plays so that any front end can look back at it:
// for round 0 (the population right after set-up) and every round played after it,
// the strategy of each of the world's agents, the round's changes (none for round 0),
// the entropy and the count of each strategy. The run driver fills it when PlayRun is
// given one; scrubbing, replay, movies and history files read it and never play the
// model again. A sweep passes none and pays nothing.
//
// A round's grid is N = Width x Height bytes, strategies 1 .. StrategyCount of agents
// 1 .. N in agent order (row by row from the top, left to right in each row), so the
// agent in column x, row y is byte (y - 1) * Width + (x - 1). About 2.6 KB a round in
// the default 50 x 50 world.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace run {

struct RoundFigures {
    std::optional<std::int32_t> Changes;  // none for round 0
    double Entropy = 0;
    std::array<std::int32_t, model::SlotCount + 1> Counts{};  // strategies 1 .. StrategyCount
};

// The figures of the round m shows now: its changes and entropy as the driver tells
// them, the counts from StrategyFreq row 1. The one way every record of rounds (this
// history, a sweep's per-round table) takes them.
RoundFigures FiguresOf(const model::Model& m, std::optional<std::int32_t> changes, double entropy);

class RunHistory {
public:
    // Forgets every round and starts the record of a run set up on m with seed.
    void Begin(const model::Model& m, std::uint32_t seed);
    // Keeps round roundNo: m's strategies and StrategyFreq row 1, with the round's
    // changes and entropy. Rounds come in order 0, 1, 2, ...
    void Record(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy);
    // The latest round shows m's grid and StrategyFreq row 1 as they stand now, with
    // entropy; its changes stay (an intervention between rounds).
    void Amend(const model::Model& m, double entropy);
    // The rule that ended the run, once it has ended.
    void Finish(EndRule rule) { Rule = rule; }
    void Clear();
    // Which rounds' grids Record keeps from now on: every round's (1, as a new record
    // does), every every-th round's (0, every, 2 every, ...), or none but the latest (0).
    void KeepGrids(int every);
    bool KeepsGrid(int roundNo) const;

    bool Empty() const { return Figures.empty(); }
    // Rounds kept: 0 .. LastRound().
    int RoundCount() const { return static_cast<int>(Figures.size()); }
    int LastRound() const { return RoundCount() - 1; }
    // A round's grid in the run's world: the latest round's, or a kept one's
    // (std::out_of_range for another).
    std::span<const std::uint8_t> Cells(int roundNo) const;
    std::uint8_t StrategyAt(int roundNo, int x, int y) const;
    const RoundFigures& Round(int roundNo) const { return Figures.at(static_cast<std::size_t>(roundNo)); }

    model::Settings Choice() const { return RunChoice; }
    int StrategyCount() const { return Strategies; }
    int DimSize() const { return Dims; }
    const model::World& World() const { return RunWorld; }
    std::uint32_t Seed() const { return RunSeed; }
    std::optional<EndRule> EndedBy() const { return Rule; }

private:
    std::uint8_t* KeptGrid(int roundNo);

    std::vector<std::uint8_t> Grids;  // the kept rounds' grids, in order
    std::vector<int> KeptRounds;
    std::vector<std::uint8_t> Latest;  // the latest round's grid where it is not kept
    int KeepEvery = 1;
    std::vector<RoundFigures> Figures;
    model::Settings RunChoice;
    int Strategies = 0;
    int Dims = 0;
    model::World RunWorld;
    std::uint32_t RunSeed = 0;
    std::optional<EndRule> Rule;
};

// m's strategies in agent order into grid (N bytes).
void GridOf(const model::Model& m, std::span<std::uint8_t> grid);

// The agent order index of column x, row y in a grid of world w.
inline std::size_t GridIndex(const model::World& w, int x, int y)
{
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(w.Width) + static_cast<std::size_t>(x - 1);
}

}  // namespace run
