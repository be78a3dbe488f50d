// The state of one population and its parameters. Arrays are indexed from 1 as the
// domain numbers them (columns 1 .. Width, rows 1 .. Height, slots 1 .. 2, strategies
// 1 .. StrategyCount); index 0 is unused. The window owns one Model for its lifetime,
// a sweep one per run; the model's functions take it by reference. A model is built for
// one world (model/world.h), 50 x 50 with 15 rings unless told otherwise.
//
// In one dimension an agent's strategy is slot 1. In two dimensions slot 1 and slot 2
// are the yes/no positions and the strategy is 1 + 2 x [slot 1 = 1] + [slot 2 = 1].
#pragma once

#include "model/settings.h"
#include "model/fast_impacts.h"
#include "model/world.h"
#include "platform/random.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace model {

// The default world's figures, for code that only knows that world.
constexpr int GridSize = 50;
constexpr int AgentCount = GridSize * GridSize;
constexpr int MaxRing = 15;
constexpr int NeighbourCount = NeighbourCountOf(MaxRing);  // 480

constexpr int CellSlots = 2;  // slots an agent uses: one per dimension

using Slots = std::array<std::uint8_t, CellSlots + 1>;  // slots 1 .. 2

// The agents' slots, column by column: grid[x][y] for column x 1 .. Width and row y
// 1 .. Height, as a two-dimensional array would read.
class CellGrid {
public:
    void Resize(int width, int height)
    {
        Rows = height + 1;
        AssignLarge(Cells, static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(Rows), Slots{});
    }
    Slots* operator[](int x) { return Cells.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(Rows); }
    const Slots* operator[](int x) const
    {
        return Cells.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(Rows);
    }
    std::size_t Bytes() const { return Cells.capacity() * sizeof(Slots); }

private:
    std::vector<Slots> Cells;
    int Rows = 0;
};

struct Model {
    Model() : Model(World{}) {}
    explicit Model(const World& world);
    // A model for the settings' world with the settings as its choices. Throws
    // std::invalid_argument where SettingsProblem finds the world wrong.
    explicit Model(const Settings& settings);

    CellGrid StrategyGrid;  // [column x][row y], slot k
    std::uint8_t DimSize = 0;
    std::uint8_t StrategyCount = 0;
    double StrategyDistance[SlotCount + 1][SlotCount + 1]{};
    double Threshold = 0;
    double SwitchCost = 0;
    std::int32_t StrategyFreq[3][17]{};  // row 1: latest count, row 2: the count before
    std::int32_t ChangeHistory[6]{};     // entry 1 the newest round

    // The parameter choices: what the radio groups show (the window keeps them in
    // step) or what the runner was told. Read at each use.
    Settings Choice;

    platform::RandomGenerator Random;

    // The fast impact path's own state: visit plan, term table and kept decisions.
    FastImpacts Fast;

    // One-dimension mode, as the "DimSize" choice shows it now.
    bool OneDimension() const { return Choice.DimSize == item::DimSizeOne; }

    const World& Torus() const { return Shape; }
    int Width() const { return Shape.Width; }
    int Height() const { return Shape.Height; }
    int Radius() const { return Shape.Radius; }
    int Agents() const { return Shape.AgentCount(); }

    // Agents that never decide, bit n - 1 for agent n; empty when every agent decides.
    const std::vector<std::uint64_t>& FixedAgents() const { return Fixed; }
    // Whether the fixed agents were drawn by a fixed share (DrawFixedShare) rather than
    // given (SetFixed): a run's set-up without a share then frees them again.
    bool FixedFromShare = false;

private:
    friend void SetWorld(Model& m, const World& world);
    friend void SetFixed(Model& m, std::span<const std::uint8_t> mask);
    World Shape;
    std::vector<std::uint64_t> Fixed;
};

// The bytes m holds: the object, its grid, its fixed agents and its fast path's state.
std::size_t Bytes(const Model& m);

// Rebuilds m for another world: every agent cleared, no fixed agents, the fast state
// empty. Choices, parameters and the generator stay.
void SetWorld(Model& m, const World& world);

// Takes settings as m's choices, and rebuilds m for their world (SetWorld) where it is
// another than m's. Throws std::invalid_argument, with nothing changed, where
// SettingsProblem finds the world wrong.
void SetSettings(Model& m, const Settings& settings);

// The strategy coded in the agent's slots 1 .. DimSize (slot DimSize weighs 1, slot 1
// weighs 2^(DimSize - 1)); only a value of exactly 1 counts.
std::uint8_t StrategyIndex(const Model& m, int x, int y);

// The agent's strategy as every reader takes it: slot 1 in one-dimension mode,
// StrategyIndex in two-dimension mode.
std::uint8_t StrategyOf(const Model& m, int x, int y);

// Writes strategy s into the agent: slot 1 := s in one-dimension mode; slot 1 :=
// (s - 1) div 2 and slot 2 := (s - 1) mod 2 in two. Other slots stay.
void WriteStrategy(Model& m, int x, int y, std::uint8_t s);

// The strategy an agent's slots code by the rule over slots 1 .. dimSize.
std::uint8_t SlotsStrategy(const Slots& cell, int dimSize);

// Agent numbers 1 .. Width x Height run row by row from the top.
inline int AgentColumn(const World& w, int agentNo) { return (agentNo - 1) % w.Width + 1; }
inline int AgentRow(const World& w, int agentNo) { return (agentNo - 1) / w.Width + 1; }
inline int AgentNumber(const World& w, int x, int y) { return (y - 1) * w.Width + x; }
// The same in the default world.
inline int AgentColumn(int agentNo) { return agentNo % GridSize == 0 ? GridSize : agentNo % GridSize; }
inline int AgentRow(int agentNo) { return (agentNo - 1) / GridSize + 1; }

// Fixed agents: mask[n - 1] non-zero fixes agent n; an empty mask fixes none. A fixed
// agent is passed over when visited (no decision, no draw) and still counts for its
// neighbours. Throws std::invalid_argument for a mask of another length than the world's.
void SetFixed(Model& m, std::span<const std::uint8_t> mask);
inline bool IsFixed(const Model& m, int agentNo)
{
    const auto& fixed = m.FixedAgents();
    return !fixed.empty() && ((fixed[static_cast<std::size_t>(agentNo - 1) / 64] >> ((agentNo - 1) % 64)) & 1);
}

// A given population in place of the one the agents hold: strategies[n - 1] for agent
// n, each 1 .. StrategyCount. Throws std::invalid_argument, with nothing changed, for
// a grid of another length or with a strategy outside 1 .. StrategyCount.
void ReplaceGrid(Model& m, std::span<const std::uint8_t> strategies);

// An intervention: strategy s (1 .. StrategyCount) into every agent n with mask[n - 1]
// non-zero. Throws std::invalid_argument as ReplaceGrid does.
void SetCells(Model& m, std::span<const std::uint8_t> mask, std::uint8_t s);

}  // namespace model
