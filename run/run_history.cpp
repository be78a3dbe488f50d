#include "run/run_history.h"

#include <algorithm>
#include <stdexcept>

namespace run {

namespace {

std::size_t AgentsOf(const model::World& w)
{
    return static_cast<std::size_t>(w.AgentCount());
}

void WriteGrid(const model::Model& m, std::uint8_t* grid)
{
    const model::World& w = m.Torus();
    for (int y = 1; y <= w.Height; ++y)
        for (int x = 1; x <= w.Width; ++x)
            grid[GridIndex(w, x, y)] = model::StrategyOf(m, x, y);
}

}  // namespace

void RunHistory::Begin(const model::Model& m, std::uint32_t seed)
{
    Clear();
    RunChoice = m.Choice;
    Strategies = m.StrategyCount;
    Dims = m.DimSize;
    RunWorld = m.Torus();
    RunSeed = seed;
    // Most runs settle long before a high free round limit: room for the first rounds
    // only, and in a large world for fewer.
    const std::size_t budget = std::size_t{1} << 26;
    const std::size_t rounds = std::min<std::size_t>(std::min(model::MaxRoundsOf(m.Choice), 1000) + 1,
                                                     std::max<std::size_t>(budget / AgentsOf(RunWorld), 2));
    Grids.reserve(rounds * AgentsOf(RunWorld));
    Figures.reserve(rounds);
}

RoundFigures FiguresOf(const model::Model& m, std::optional<std::int32_t> changes, double entropy)
{
    RoundFigures figures;
    figures.Changes = changes;
    figures.Entropy = entropy;
    for (int s = 1; s <= m.StrategyCount; ++s)
        figures.Counts[static_cast<std::size_t>(s)] = m.StrategyFreq[1][s];
    return figures;
}

void RunHistory::Record(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                        double entropy)
{
    if (roundNo != RoundCount())
        throw std::logic_error("run history: rounds must be recorded in order");
    if (m.Torus() != RunWorld)
        throw std::logic_error("run history: a round of another world");
    const std::size_t start = Grids.size();
    Grids.resize(start + AgentsOf(RunWorld));
    WriteGrid(m, Grids.data() + start);
    Figures.push_back(FiguresOf(m, changes, entropy));
}

void RunHistory::Amend(const model::Model& m, double entropy)
{
    if (Figures.empty() || m.Torus() != RunWorld)
        throw std::logic_error("run history: no round of this world to amend");
    WriteGrid(m, Grids.data() + (Figures.size() - 1) * AgentsOf(RunWorld));
    RoundFigures& figures = Figures.back();
    figures = FiguresOf(m, figures.Changes, entropy);
}

void RunHistory::Clear()
{
    Grids.clear();
    Figures.clear();
    Rule.reset();
}

std::span<const std::uint8_t> RunHistory::Cells(int roundNo) const
{
    if (roundNo < 0 || roundNo >= RoundCount())
        throw std::out_of_range("run history: no such round");
    return {Grids.data() + static_cast<std::size_t>(roundNo) * AgentsOf(RunWorld), AgentsOf(RunWorld)};
}

std::uint8_t RunHistory::StrategyAt(int roundNo, int x, int y) const
{
    return Cells(roundNo)[GridIndex(RunWorld, x, y)];
}

}  // namespace run
