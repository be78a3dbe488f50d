// The state of one population and its parameters. Arrays are indexed from 1 as the
// domain numbers them (columns and rows 1 .. 50, slots 1 .. 10, strategies 1 ..
// StrategyCount); index 0 is unused. The window owns one Model for its lifetime,
// a sweep one per run; the model's functions take it by reference.
//
// In one dimension an agent's strategy is slot 1. In two dimensions slot 1 and slot 2
// are the yes/no positions and the strategy is 1 + 2 x [slot 1 = 1] + [slot 2 = 1].
#pragma once

#include "model/settings.h"
#include "platform/random.h"

#include <array>
#include <cstdint>

namespace model {

constexpr int GridSize = 50;
constexpr int AgentCount = GridSize * GridSize;
constexpr int SlotCount = 10;
constexpr int MaxRing = 15;
constexpr int NeighbourCount = 480;  // cells at city-block distance 1 .. 15

using Slots = std::array<std::uint8_t, SlotCount + 1>;  // slots 1 .. 10

// Net impacts of strategies 1 .. StrategyCount (index 0 unused).
using ImpactList = std::array<double, SlotCount + 1>;

// The visiting order of the round under way, with the impacts of the next agents that
// need them summed together ahead of their visits. An entry is dropped when an agent
// within reach of it changes strategy first, so a planned visit decides on exactly what
// an unplanned one would. Only UpdateAgent may change the grid while a plan runs.
constexpr int PlanBatch = 8;
struct VisitPlan {
    std::array<std::int32_t, AgentCount> Order{};
    int Count = 0;  // visits planned; 0 when there is no plan
    int Next = 0;   // position in Order of the visit expected next
    int BatchSize = 0;
    int BatchLast = -1;                         // the last position the batch looked at
    std::array<int, PlanBatch> BatchPos{};      // positions in Order, ascending
    std::array<ImpactList, PlanBatch> Impacts{};
    std::array<bool, PlanBatch> Valid{};
};

// The terms of the fast sum: Terms[ring][t][s - 1] is what a neighbour holding t adds to
// candidate s in ring, each computed by the reference's own expression. Rebuilt when
// the choices, the strategy distances or the threshold it was built for change.
constexpr int TermLanes = 8;  // candidates per term row (5 used at most)
struct TermTable {
    int Impact = -1, DistancePar = -1, DimSize = -1, StrategyCount = -1;
    double Threshold = 0;
    double Distances[6][6]{};
    alignas(64) double Terms[MaxRing + 1][TermLanes][TermLanes]{};
};

// What the fast path keeps between visits. Codes is the torus of strategy codes padded
// by MaxRing cells on every side (a cell near an edge appears up to four times), so
// that every agent's neighbours lie at the same distances in memory. A kept decision
// (the strategies ranked as the decision ranked them and how many tied at the top)
// stays valid while none of the 481 cells of the agent's neighbourhood, itself
// included, has changed its code; bit x - 1 of Kept[y - 1] says it is. About ten bytes
// per agent.
constexpr int CodeStride = GridSize + 2 * MaxRing;
struct DecisionMemory {
    bool Reuse = true;  // take kept decisions; off only to measure what reuse saves
    std::array<std::uint8_t, CodeStride * CodeStride> Codes{};
    std::array<std::uint64_t, GridSize> Kept{};  // one row of agents a word
    std::array<std::array<std::uint8_t, 8>, AgentCount> Ranked{};  // ranked[0 .. 4], ranked[7] = tied
    std::int64_t Visits = 0;  // planned visits, and of them those decided from a kept decision
    std::int64_t Reused = 0;
};

struct Model {
    Slots StrategyGrid[GridSize + 1][GridSize + 1]{};  // [column x][row y], slot k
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

    VisitPlan Plan;
    TermTable Terms;
    DecisionMemory Memory;

    // One-dimension mode, as the "DimSize" choice shows it now.
    bool OneDimension() const { return Choice.DimSize == item::DimSizeOne; }
};

// Whether the agent at (x, y) has a kept decision that still holds, and keeping one.
inline bool IsKept(const DecisionMemory& memory, int x, int y) { return (memory.Kept[y - 1] >> (x - 1)) & 1; }
inline void Keep(DecisionMemory& memory, int x, int y) { memory.Kept[y - 1] |= std::uint64_t{1} << (x - 1); }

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

// Agent numbers 1 .. 2500 run row by row from the top.
inline int AgentColumn(int agentNo) { return agentNo % GridSize == 0 ? GridSize : agentNo % GridSize; }
inline int AgentRow(int agentNo) { return (agentNo - 1) / GridSize + 1; }

}  // namespace model
