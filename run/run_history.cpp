#include "run/run_history.h"

#include <stdexcept>

namespace run {

void RunHistory::Begin(const model::Model& m, std::uint32_t seed)
{
    Clear();
    RunChoice = m.Choice;
    Strategies = m.StrategyCount;
    Dims = m.DimSize;
    RunSeed = seed;
    const int expected = model::MaxRoundsOf(m.Choice.Rounds) + 1;
    Grids.reserve(static_cast<std::size_t>(expected) * model::AgentCount);
    Figures.reserve(static_cast<std::size_t>(expected));
}

void RunHistory::Record(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                        double entropy)
{
    if (roundNo != RoundCount())
        throw std::logic_error("run history: rounds must be recorded in order");
    const std::size_t start = Grids.size();
    Grids.resize(start + model::AgentCount);
    std::uint8_t* grid = Grids.data() + start;
    for (int y = 1; y <= model::GridSize; ++y)
        for (int x = 1; x <= model::GridSize; ++x)
            grid[GridIndex(x, y)] = model::StrategyOf(m, x, y);
    RoundFigures figures;
    figures.Changes = changes;
    figures.Entropy = entropy;
    for (int s = 1; s <= m.StrategyCount; ++s)
        figures.Counts[static_cast<std::size_t>(s)] = m.StrategyFreq[1][s];
    Figures.push_back(figures);
}

void RunHistory::Clear()
{
    Grids.clear();
    Figures.clear();
    Rule.reset();
}

GridView RunHistory::Grid(int roundNo) const
{
    if (roundNo < 0 || roundNo >= RoundCount())
        throw std::out_of_range("run history: no such round");
    return GridView(Grids.data() + static_cast<std::size_t>(roundNo) * model::AgentCount, model::AgentCount);
}

std::uint8_t RunHistory::StrategyAt(int roundNo, int x, int y) const
{
    return Grid(roundNo)[static_cast<std::size_t>(GridIndex(x, y))];
}

}  // namespace run
