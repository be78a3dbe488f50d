/*
 * Keeps a model's grid, fixed-agent bits and fast state sized to one world, and translates between
 * strategy numbers and slots. Both constructors and SetSettings reach SetWorld for the sizing.
 * WriteStrategy and StrategyOf choose their coding by the current Choice, so a grid must be read
 * in the mode it was written in. The bulk writers check their whole input before the first write.
 */
#include "model/model_state.h"

#include <stdexcept>
#include <string>

namespace model {

Model::Model(const World& world)
{
    SetWorld(*this, world);
}

Model::Model(const Settings& settings) : Model(WorldOf(settings))
{
    Choice = settings;
}

void SetSettings(Model& m, const Settings& settings)
{
    const World world = WorldOf(settings);
    // An equal world skips the rebuild, so a mere change of choices keeps the agents and the fixed
    // mask.
    if (!(world == m.Torus()))
        SetWorld(m, world);
    m.Choice = settings;
}

void SetWorld(Model& m, const World& world)
{
    // Checked before the first assignment, which is what lets SetSettings throw with its model
    // untouched.
    if (auto problem = WorldProblem(world))
        throw std::invalid_argument(*problem);
    m.Shape = world;
    m.StrategyGrid.Resize(world.Width, world.Height);
    m.Fixed.clear();
    m.FixedFromShare = false;
    m.Fast.Resize(world);
}

std::size_t Bytes(const Model& m)
{
    // Capacity is counted because a cleared vector keeps its allocation.
    return sizeof m - sizeof m.Fast + m.StrategyGrid.Bytes() + m.FixedAgents().capacity() * sizeof(std::uint64_t) +
           m.Fast.Bytes();
}

std::uint8_t SlotsStrategy(const Slots& cell, int dimSize)
{
    int number = 1;
    int weight = 1;
    // Runs from the last slot, of weight 1, to the first: slots 1, 0 with dimSize 2 give 1 + 2 =
    // 3. dimSize may not exceed CellSlots.
    for (int k = dimSize; k >= 1; --k) {
        if (cell[k] == 1)
            number += weight;
        weight *= 2;
    }
    return static_cast<std::uint8_t>(number);
}

std::uint8_t StrategyIndex(const Model& m, int x, int y)
{
    return SlotsStrategy(m.StrategyGrid[x][y], m.DimSize);
}

std::uint8_t StrategyOf(const Model& m, int x, int y)
{
    return m.OneDimension() ? m.StrategyGrid[x][y][1] : StrategyIndex(m, x, y);
}

void WriteStrategy(Model& m, int x, int y, std::uint8_t s)
{
    Slots& cell = m.StrategyGrid[x][y];
    if (m.OneDimension()) {
        cell[1] = s;
    } else {
        // Strategy 3 becomes slots 1, 0, which SlotsStrategy reads back as 3 when DimSize is 2.
        // The range of s is not checked here.
        cell[1] = static_cast<std::uint8_t>((s - 1) / 2);
        cell[2] = static_cast<std::uint8_t>((s - 1) % 2);
    }
}

namespace {

void CheckLength(const Model& m, std::span<const std::uint8_t> cells, const char* what)
{
    if (cells.size() != static_cast<std::size_t>(m.Agents()))
        throw std::invalid_argument(std::string(what) + " has " + std::to_string(cells.size()) +
                                    " agents: the world has " + std::to_string(m.Width()) + "x" +
                                    std::to_string(m.Height()) + " = " + std::to_string(m.Agents()));
}

void CheckStrategy(const Model& m, int s, const char* what)
{
    // StrategyCount starts at 0, so every strategy is refused until it is set.
    if (s < 1 || s > m.StrategyCount)
        throw std::invalid_argument(std::string(what) + " holds strategy " + std::to_string(s) +
                                    ": strategies run 1 .. " + std::to_string(m.StrategyCount));
}

}  // namespace

void SetFixed(Model& m, std::span<const std::uint8_t> mask)
{
    m.FixedFromShare = false;
    if (mask.empty()) {
        m.Fixed.clear();
        return;
    }
    CheckLength(m, mask, "the fixed mask");
    // Rounds up to whole words: 2500 agents take 2563 / 64 = 40. Agent 65 has k = 64 and lands in
    // word 1, bit 0, where IsFixed looks for it.
    std::vector<std::uint64_t> fixed((mask.size() + 63) / 64, 0);
    for (std::size_t k = 0; k < mask.size(); ++k)
        if (mask[k] != 0)
            fixed[k / 64] |= std::uint64_t{1} << (k % 64);
    m.Fixed = std::move(fixed);
}

void ReplaceGrid(Model& m, std::span<const std::uint8_t> strategies)
{
    CheckLength(m, strategies, "the given grid");
    for (std::uint8_t s : strategies)
        CheckStrategy(m, s, "the given grid");
    const World& w = m.Torus();
    // The list runs row by row while the grid is stored by column, so each index is converted: on
    // a width of 50, n = 51 is column 1, row 2.
    for (int n = 1; n <= w.AgentCount(); ++n)
        WriteStrategy(m, AgentColumn(w, n), AgentRow(w, n), strategies[static_cast<std::size_t>(n - 1)]);
}

void SetCells(Model& m, std::span<const std::uint8_t> mask, std::uint8_t s)
{
    CheckLength(m, mask, "the intervention's mask");
    // The strategy is checked even if the mask selects no agent.
    CheckStrategy(m, s, "the intervention");
    const World& w = m.Torus();
    for (int n = 1; n <= w.AgentCount(); ++n)
        if (mask[static_cast<std::size_t>(n - 1)] != 0)
            WriteStrategy(m, AgentColumn(w, n), AgentRow(w, n), s);
}

}  // namespace model
