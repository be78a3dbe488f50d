/*
 * Records a run round by round. The figures of every round go into one list indexed by round
 * number, while the grids of the rounds chosen by KeepGrids lie end to end in one byte buffer,
 * with their round numbers in a parallel ascending list. Begin comes first, because it fixes the
 * world whose agent count sizes and locates each grid; Record then appends rounds in order and
 * Amend rewrites the newest. Cells reads a grid back from the buffer, or from the single slot that
 * holds a latest round not kept.
 */
#include "run/run_history.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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

void GridOf(const model::Model& m, std::span<std::uint8_t> grid)
{
    // WriteGrid takes a bare pointer and writes one byte per cell, so the size has to match before
    // it runs.
    if (grid.size() != AgentsOf(m.Torus()))
        throw std::logic_error("run history: a grid of another size");
    WriteGrid(m, grid.data());
}

void RunHistory::KeepGrids(int every)
{
    KeepEvery = std::max(every, 0);
}

bool RunHistory::KeepsGrid(int roundNo) const
{
    // Testing KeepEvery > 0 first keeps the remainder from dividing by zero. With 5, rounds 0, 5
    // and 10 are kept.
    return KeepEvery == 1 || (KeepEvery > 0 && roundNo % KeepEvery == 0);
}

std::uint8_t* RunHistory::KeptGrid(int roundNo)
{
    // The binary search relies on Record appending rounds in ascending order. With 0, 5, 10 kept,
    // round 10 is entry 2 and its grid starts at byte 2 * N.
    const auto at = std::lower_bound(KeptRounds.begin(), KeptRounds.end(), roundNo);
    if (at == KeptRounds.end() || *at != roundNo)
        return nullptr;
    return Grids.data() + static_cast<std::size_t>(at - KeptRounds.begin()) * AgentsOf(RunWorld);
}

void RunHistory::Begin(const model::Model& m, std::uint32_t seed)
{
    // Clear leaves KeepEvery alone, so a choice made through KeepGrids before Begin still holds.
    Clear();
    RunChoice = m.Choice;
    Strategies = m.StrategyCount;
    Dims = m.DimSize;
    RunWorld = m.Torus();
    RunSeed = seed;
    // Most runs settle long before a high free round limit: room for the first rounds
    // only, and in a large world for fewer.
    const std::size_t budget = std::size_t{1} << 26;
    // The + 1 is for round 0. A world of 1,000,000 agents gets room for 67 rounds at most; beyond
    // the reserve the vectors simply grow.
    const std::size_t rounds = std::min<std::size_t>(std::min(model::MaxRoundsOf(m.Choice), 1000) + 1,
                                                     std::max<std::size_t>(budget / AgentsOf(RunWorld), 2));
    if (KeepEvery == 1) {
        Grids.reserve(rounds * AgentsOf(RunWorld));
        KeptRounds.reserve(rounds);
    }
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
    // This keeps a round's number equal to its index in Figures and KeptRounds sorted for
    // KeptGrid.
    if (roundNo != RoundCount())
        throw std::logic_error("run history: rounds must be recorded in order");
    if (m.Torus() != RunWorld)
        throw std::logic_error("run history: a round of another world");
    if (KeepsGrid(roundNo)) {
        // An offset, not a pointer, because resize may move the buffer.
        const std::size_t start = Grids.size();
        Grids.resize(start + AgentsOf(RunWorld));
        WriteGrid(m, Grids.data() + start);
        KeptRounds.push_back(roundNo);
    } else {
        Latest.resize(AgentsOf(RunWorld));
        WriteGrid(m, Latest.data());
    }
    Figures.push_back(FiguresOf(m, changes, entropy));
}

void RunHistory::Amend(const model::Model& m, double entropy)
{
    if (Figures.empty() || m.Torus() != RunWorld)
        throw std::logic_error("run history: no round of this world to amend");
    std::uint8_t* kept = KeptGrid(LastRound());
    WriteGrid(m, kept ? kept : Latest.data());
    RoundFigures& figures = Figures.back();
    // The old changes are passed by value before the assignment replaces the record.
    figures = FiguresOf(m, figures.Changes, entropy);
}

void RunHistory::Clear()
{
    Grids.clear();
    KeptRounds.clear();
    Latest.clear();
    Figures.clear();
    Rule.reset();
}

std::span<const std::uint8_t> RunHistory::Cells(int roundNo) const
{
    if (roundNo < 0 || roundNo >= RoundCount())
        throw std::out_of_range("run history: no such round");
    // Looks at what was really stored instead of asking KeepsGrid, since KeepGrids may have
    // changed the rule after this round was recorded.
    if (roundNo == LastRound() && (KeptRounds.empty() || KeptRounds.back() != roundNo))
        return {Latest.data(), Latest.size()};
    // Equal sizes mean that no round was skipped, so the round number itself is the grid's
    // position and no search is needed.
    if (KeptRounds.size() == Figures.size())
        return {Grids.data() + static_cast<std::size_t>(roundNo) * AgentsOf(RunWorld), AgentsOf(RunWorld)};
    // KeptGrid is not const because Amend writes through its pointer; here the bytes are only
    // read.
    const std::uint8_t* kept = const_cast<RunHistory*>(this)->KeptGrid(roundNo);
    if (!kept)
        throw std::out_of_range("run history: the grid of round " + std::to_string(roundNo) + " was not kept");
    return {kept, AgentsOf(RunWorld)};
}

std::uint8_t RunHistory::StrategyAt(int roundNo, int x, int y) const
{
    return Cells(roundNo)[GridIndex(RunWorld, x, y)];
}

}  // namespace run
