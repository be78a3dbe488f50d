#include "model/impact.h"
#include "model/impact_kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace model {

double DistanceEffect(double d, int impactItem, bool oneDimension)
{
    if (oneDimension) {
        switch (impactItem) {
        case item::ImpactSquare: return d * d / 2;
        case item::ImpactLinear: return d;
        case item::ImpactRoot2: return std::sqrt(2 * d);
        case item::ImpactRoot4: return 2 * std::sqrt(std::sqrt(d)) / std::sqrt(std::sqrt(2.0));
        default: return (5 - d) * d / 3;
        }
    }
    switch (impactItem) {
    case item::ImpactSquare: return d * d;
    case item::ImpactLinear: return d;
    case item::ImpactRoot2: return std::sqrt(d);
    case item::ImpactRoot4: return std::sqrt(std::sqrt(d));
    default: return (2.5 - d) * d * 2 / 3;
    }
}

double SpatialWeight(int ring, int distanceParItem)
{
    switch (distanceParItem) {
    case 2: return static_cast<double>(ring);
    case 3: return static_cast<double>(ring * ring);
    case 4: return static_cast<double>(ring * ring * ring * ring);
    default: return 1.0;  // "nb" and " 0"
    }
}

double DistanceEffect(const Model& m, double d)
{
    return DistanceEffect(d, m.Choice.Impact, m.OneDimension());
}

namespace {

int Wrap(int v)
{
    if (v < 1)
        return v + GridSize;
    if (v > GridSize)
        return v - GridSize;
    return v;
}

struct Side {
    int FirstDx, FirstDy, StepDx, StepDy;  // first cell as multiples of the ring i
};
constexpr Side Sides[4] = {{-1, 0, +1, +1}, {0, +1, +1, -1}, {+1, 0, -1, -1}, {0, -1, -1, +1}};

// Offsets (dx, dy) and ring of the 480 neighbours, in walk order.
struct Offset {
    int Dx, Dy, Ring;
};
const std::vector<Offset>& WalkOffsets()
{
    static const std::vector<Offset> offsets = [] {
        std::vector<Offset> list;
        list.reserve(NeighbourCount);
        for (int i = 1; i <= MaxRing; ++i)
            for (const Side& side : Sides)
                for (int k = 0; k < i; ++k)
                    list.push_back({side.FirstDx * i + k * side.StepDx, side.FirstDy * i + k * side.StepDy, i});
        return list;
    }();
    return offsets;
}

}  // namespace

NeighbourCell NeighbourOf(int x, int y, int n)
{
    const Offset& o = WalkOffsets()[n];
    return {Wrap(x + o.Dx), Wrap(y + o.Dy), o.Ring};
}

double ImpactOf(Model& m, int x, int y, int s)
{
    double sum = 0;
    for (int i = 1; i <= MaxRing; ++i)
        for (const Side& side : Sides)
            for (int k = 0; k < i; ++k) {
                int column = Wrap(x + side.FirstDx * i + k * side.StepDx);
                int row = Wrap(y + side.FirstDy * i + k * side.StepDy);
                int t = StrategyOf(m, column, row);
                double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                double a = SpatialWeight(i, m.Choice.DistancePar);
                sum += (2 - u) / a;
            }
    int own = StrategyOf(m, x, y);
    m.SwitchCost = m.Threshold * m.StrategyDistance[s][own];
    return sum - m.SwitchCost;
}

namespace {

// The walk as offsets in the padded code torus: the same for every agent.
constexpr std::array<std::int16_t, NeighbourCount> CodeWalk = [] {
    std::array<std::int16_t, NeighbourCount> walk{};
    int n = 0;
    for (int i = 1; i <= MaxRing; ++i)
        for (const Side& side : Sides)
            for (int k = 0; k < i; ++k)
                walk[n++] = static_cast<std::int16_t>((side.FirstDx * i + k * side.StepDx) * CodeStride +
                                                      side.FirstDy * i + k * side.StepDy);
    return walk;
}();

int CodeIndex(int x, int y) { return (x - 1 + MaxRing) * CodeStride + (y - 1 + MaxRing); }

constexpr int MaxCandidates = 5;  // the largest StrategyCount the choices give

// The code the sum reads for an agent: its strategy number.
std::uint8_t CodeOf(const Slots& cell, bool oneDimension)
{
    return oneDimension ? cell[1] : static_cast<std::uint8_t>(1 + 2 * (cell[1] == 1) + (cell[2] == 1));
}

// Every image of cell (x, y) in the padded torus takes code.
void WriteCode(DecisionMemory& memory, int x, int y, std::uint8_t code)
{
    int columns[2] = {x - 1 + MaxRing, -1}, rows[2] = {y - 1 + MaxRing, -1};
    if (x <= MaxRing)
        columns[1] = columns[0] + GridSize;
    else if (x > GridSize - MaxRing)
        columns[1] = columns[0] - GridSize;
    if (y <= MaxRing)
        rows[1] = rows[0] + GridSize;
    else if (y > GridSize - MaxRing)
        rows[1] = rows[0] - GridSize;
    for (int column : columns)
        for (int row : rows)
            if (column >= 0 && row >= 0)
                memory.Codes[static_cast<std::size_t>(column * CodeStride + row)] = code;
}

// RunMasks[x - 1][h]: the columns x - h .. x + h, wrapped onto the torus, as bits of a row.
constexpr auto RunMasks = [] {
    std::array<std::array<std::uint64_t, MaxRing + 1>, GridSize> masks{};
    for (int x = 1; x <= GridSize; ++x)
        for (int h = 0; h <= MaxRing; ++h)
            for (int d = -h; d <= h; ++d)
                masks[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(h)] |=
                    std::uint64_t{1} << ((x - 1 + d + GridSize) % GridSize);
    return masks;
}();

// Drops the kept decisions of every agent within reach of (x, y), itself included.
void DropKeptAround(DecisionMemory& memory, int x, int y)
{
    const auto& masks = RunMasks[static_cast<std::size_t>(x - 1)];
    for (int dy = -MaxRing; dy <= MaxRing; ++dy)
        memory.Kept[static_cast<std::size_t>(Wrap(y + dy) - 1)] &= ~masks[static_cast<std::size_t>(MaxRing - std::abs(dy))];
}

bool TermsFit(const TermTable& table, const Model& m)
{
    if (table.Impact != m.Choice.Impact || table.DistancePar != m.Choice.DistancePar ||
        table.DimSize != m.Choice.DimSize || table.StrategyCount != m.StrategyCount || table.Threshold != m.Threshold)
        return false;
    for (int s = 1; s <= m.StrategyCount && s <= MaxCandidates; ++s)
        for (int t = 1; t <= m.StrategyCount && t <= MaxCandidates; ++t)
            if (table.Distances[s][t] != m.StrategyDistance[s][t])
                return false;
    return true;
}

// Each term computed by the reference's own expression, so it has the reference's value.
void BuildTerms(Model& m)
{
    TermTable& table = m.Terms;
    table = TermTable{};
    table.Impact = m.Choice.Impact;
    table.DistancePar = m.Choice.DistancePar;
    table.DimSize = m.Choice.DimSize;
    table.StrategyCount = m.StrategyCount;
    table.Threshold = m.Threshold;
    const int n = std::min<int>(m.StrategyCount, MaxCandidates);
    for (int s = 1; s <= n; ++s)
        for (int t = 1; t <= n; ++t)
            table.Distances[s][t] = m.StrategyDistance[s][t];
    for (int i = 1; i <= MaxRing; ++i)
        for (int t = 1; t <= n; ++t)
            for (int s = 1; s <= n; ++s) {
                double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                double a = SpatialWeight(i, m.Choice.DistancePar);
                table.Terms[i][t][s - 1] = (2 - u) / a;
            }
    // Kept decisions were taken with other terms or another switching cost.
    m.Memory.Kept.fill(0);
}

bool WideSumAvailable()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

SumBatchFunction SumFor(bool wide)
{
#if defined(__x86_64__)
    if (wide && WideSumAvailable())
        return SumBatchWide;
#else
    (void)wide;
#endif
    return SumBatchBaseline;
}

std::atomic<SumBatchFunction> ChosenSum{SumFor(true)};

}  // namespace

void SumBatchBaseline(const std::uint8_t* codes, const int* bases, int count, const std::int16_t* walk,
                      const TermRows& terms, int candidates, double (*sums)[KernelLanes])
{
    typedef double V2 __attribute__((vector_size(16)));
    if (candidates <= 2) {
        SumBatchOfCount<V2, 1>(codes, bases, count, walk, terms, sums);
        return;
    }
    // Two or three vectors an agent: four agents at a time keep the sums in registers.
    for (int first = 0; first < count; first += 4) {
        const int part = count - first < 4 ? count - first : 4;
        if (candidates <= 4)
            SumBatchOfCount<V2, 2>(codes, bases + first, part, walk, terms, sums + first);
        else
            SumBatchOfCount<V2, 3>(codes, bases + first, part, walk, terms, sums + first);
    }
}

bool TermsCurrent(const Model& m)
{
    const TermTable& table = m.Terms;
    return table.Impact == m.Choice.Impact && table.DistancePar == m.Choice.DistancePar &&
           table.DimSize == m.Choice.DimSize && table.Threshold == m.Threshold;
}

void SyncFastState(Model& m)
{
    if (!TermsFit(m.Terms, m))
        BuildTerms(m);
    const bool one = m.OneDimension();
    DecisionMemory& memory = m.Memory;
    for (int x = 1; x <= GridSize; ++x)
        for (int y = 1; y <= GridSize; ++y) {
            const std::uint8_t code = CodeOf(m.StrategyGrid[x][y], one);
            if (memory.Codes[static_cast<std::size_t>(CodeIndex(x, y))] != code) {
                WriteCode(memory, x, y, code);
                DropKeptAround(memory, x, y);
            }
        }
}

namespace {

// SyncFastState for the cells an agent's sum reads: what an unplanned visit needs.
void SyncAround(Model& m, int x, int y)
{
    if (!TermsFit(m.Terms, m))
        BuildTerms(m);
    const bool one = m.OneDimension();
    DecisionMemory& memory = m.Memory;
    for (int dx = -MaxRing; dx <= MaxRing; ++dx) {
        const int column = Wrap(x + dx);
        const int reach = MaxRing - std::abs(dx);
        const Slots* cells = m.StrategyGrid[column];
        const std::uint8_t* codes = memory.Codes.data() + CodeIndex(column, 1);
        for (int dy = -reach; dy <= reach; ++dy) {
            const int row = Wrap(y + dy);
            const std::uint8_t code = CodeOf(cells[row], one);
            if (codes[row - 1] != code) {
                WriteCode(memory, column, row, code);
                DropKeptAround(memory, column, row);
            }
        }
    }
}

}  // namespace

void NoteStrategy(Model& m, int x, int y)
{
    WriteCode(m.Memory, x, y, CodeOf(m.StrategyGrid[x][y], m.OneDimension()));
    DropKeptAround(m.Memory, x, y);
}

void ImpactsOfMany(Model& m, const int* agentNos, int count, ImpactList* impacts)
{
    const SumBatchFunction sum = ChosenSum.load(std::memory_order_relaxed);
    const int n = m.StrategyCount;
    if (n > MaxCandidates) {
        for (int k = 0; k < count; ++k)
            for (int s = 1; s <= n; ++s)
                impacts[k][s] = ImpactOf(m, AgentColumn(agentNos[k]), AgentRow(agentNos[k]), s);
        return;
    }
    for (int first = 0; first < count; first += MaxBatch) {
        const int batch = count - first < MaxBatch ? count - first : MaxBatch;
        int bases[MaxBatch];
        for (int k = 0; k < batch; ++k)
            bases[k] = CodeIndex(AgentColumn(agentNos[first + k]), AgentRow(agentNos[first + k]));
        alignas(64) double sums[MaxBatch][KernelLanes];
        sum(m.Memory.Codes.data(), bases, batch, CodeWalk.data(), m.Terms.Terms, n, sums);
        for (int k = 0; k < batch; ++k) {
            int agent = agentNos[first + k];
            int own = StrategyOf(m, AgentColumn(agent), AgentRow(agent));
            ImpactList& out = impacts[first + k];
            for (int s = 1; s <= n; ++s) {
                m.SwitchCost = m.Threshold * m.StrategyDistance[s][own];
                out[s] = sums[k][s - 1] - m.SwitchCost;
            }
        }
    }
}

void UseWideSum(bool wide)
{
    ChosenSum.store(SumFor(wide));
}

int TorusDistance(int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    return std::min(dx, GridSize - dx) + std::min(dy, GridSize - dy);
}

void ImpactsOf(Model& m, int x, int y, ImpactList& impacts)
{
    SyncAround(m, x, y);
    int agent = (y - 1) * GridSize + x;
    ImpactsOfMany(m, &agent, 1, &impacts);
}

}  // namespace model
