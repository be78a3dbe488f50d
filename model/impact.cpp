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

static_assert(sizeof(Slots) == SlotCount + 1, "an agent's slots must be packed");
constexpr int ColumnStride = (GridSize + 1) * static_cast<int>(sizeof(Slots));
constexpr int RowStride = static_cast<int>(sizeof(Slots));

// Byte offsets of slot 1 of every neighbour of every agent, in walk order, relative
// to &StrategyGrid[0][0][0]. Built once; shared read-only by all models and threads.
using OffsetRow = std::array<std::uint16_t, NeighbourCount>;
const OffsetRow* NeighbourOffsets()
{
    static const std::unique_ptr<OffsetRow[]> table = [] {
        auto rows = std::make_unique<OffsetRow[]>(AgentCount);
        const std::vector<Offset>& walk = WalkOffsets();
        for (int x = 1; x <= GridSize; ++x)
            for (int y = 1; y <= GridSize; ++y) {
                OffsetRow& row = rows[(x - 1) * GridSize + (y - 1)];
                for (int n = 0; n < NeighbourCount; ++n) {
                    int column = Wrap(x + walk[n].Dx), rowNo = Wrap(y + walk[n].Dy);
                    row[n] = static_cast<std::uint16_t>(column * ColumnStride + rowNo * RowStride + 1);
                }
            }
        return rows;
    }();
    return table.get();
}

constexpr int MaxCandidates = 5;  // the largest StrategyCount the choices give

struct TermTableKey {
    int Impact = -1, DistancePar = -1, DimSize = -1, StrategyCount = -1;
    double Distances[MaxCandidates + 1][MaxCandidates + 1]{};
    bool operator==(const TermTableKey&) const = default;
};

// Each term computed by the reference's own expression, so it has the reference's value.
struct TermTable {
    TermTableKey Key;
    alignas(64) TermRows Terms{};
};

TermTableKey KeyOf(const Model& m)
{
    TermTableKey key;
    key.Impact = m.Choice.Impact;
    key.DistancePar = m.Choice.DistancePar;
    key.DimSize = m.Choice.DimSize;
    key.StrategyCount = m.StrategyCount;
    for (int s = 1; s <= m.StrategyCount; ++s)
        for (int t = 1; t <= m.StrategyCount; ++t)
            key.Distances[s][t] = m.StrategyDistance[s][t];
    return key;
}

const TermTable& TermsFor(const Model& m)
{
    thread_local TermTable table;
    TermTableKey key = KeyOf(m);
    if (!(key == table.Key)) {
        table = TermTable{};
        table.Key = key;
        for (int i = 1; i <= MaxRing; ++i)
            for (int t = 1; t <= m.StrategyCount; ++t)
                for (int s = 1; s <= m.StrategyCount; ++s) {
                    double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                    double a = SpatialWeight(i, m.Choice.DistancePar);
                    table.Terms[i][t][s - 1] = (2 - u) / a;
                }
    }
    return table;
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

#if defined(TAVREL_NO_WIDE_SUM)
// Builds without the wide sum (WebAssembly, whose vectors are 128-bit) run the baseline.
const SumBatchFunction WideSum = SumBatchBaseline;
#else
const SumBatchFunction WideSum = SumBatchWide;
#endif

std::atomic<SumBatchFunction> ChosenSum{WideSumAvailable() ? WideSum : SumBatchBaseline};

}  // namespace

void SumBatchBaseline(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                      const TermRows& terms, bool oneDimension, int candidates, double (*sums)[KernelLanes])
{
    typedef double V2 __attribute__((vector_size(16)));
    SumBatchOfWidth<V2>(grid, offsets, count, terms, oneDimension, candidates, sums);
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
    const TermTable& table = TermsFor(m);
    const std::uint8_t* grid = &m.StrategyGrid[0][0][0];
    for (int first = 0; first < count; first += MaxBatch) {
        const int batch = count - first < MaxBatch ? count - first : MaxBatch;
        const std::uint16_t* offsets[MaxBatch];
        for (int k = 0; k < batch; ++k) {
            int agent = agentNos[first + k];
            offsets[k] = NeighbourOffsets()[(AgentColumn(agent) - 1) * GridSize + (AgentRow(agent) - 1)].data();
        }
        alignas(64) double sums[MaxBatch][KernelLanes];
        sum(grid, offsets, batch, table.Terms, m.OneDimension(), n, sums);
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
    ChosenSum.store(wide && WideSumAvailable() ? WideSum : SumBatchBaseline);
}

int TorusDistance(int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    return std::min(dx, GridSize - dx) + std::min(dy, GridSize - dy);
}

void ImpactsOf(Model& m, int x, int y, ImpactList& impacts)
{
    int agent = (y - 1) * GridSize + x;
    ImpactsOfMany(m, &agent, 1, &impacts);
}

}  // namespace model
